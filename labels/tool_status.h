#pragma once
// What the label tools print and return when they fail.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

namespace labels {

// -1 as the shell sees it: every failure of the label tools, usage errors included.
inline constexpr int failure_status = 255;
inline constexpr std::string_view cannot_open_message = "Error: Cannot open one or more of the files...\n";

// The tool's message on stdout, the file and the reason on stderr.
inline int cannot_open(std::string_view program, const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
    std::fputs(cannot_open_message.data(), stdout);
    return failure_status;
}

// The tool's usage message (its own words, no line break of its own) on stdout.
inline int invalid_usage(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stdout);
    return failure_status;
}

// An input that is not what the tool reads: the reason on stderr.
inline int refused(std::string_view program, const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n' << program << ": nothing written\n";
    return failure_status;
}

// An output that would replace an input: the reason, which says that nothing
// was written, on stderr only (standard output may be that very file).
inline int refused_overlap(std::string_view program, const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
    return failure_status;
}

}  // namespace labels
