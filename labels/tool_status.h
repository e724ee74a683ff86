#pragma once
// What the label tools print and return when they fail.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace labels {

// -1 as the shell sees it: every failure of the label tools, usage errors included.
inline constexpr int failure_status = 255;
inline constexpr std::string_view cannot_open_message = "Error: Cannot open one or more of the files...\n";

// Where the tool's own messages go: standard output, unless the output file
// is standard output itself ("-", or a name of the same file), where they
// would end up among the labels: then standard error.
inline std::FILE* console_for(const std::string& output) {
    if (output == "-") return stderr;
    struct stat out_stat, file_stat;
    if (::fstat(1, &out_stat) == 0 && ::stat(output.c_str(), &file_stat) == 0 &&
        out_stat.st_dev == file_stat.st_dev && out_stat.st_ino == file_stat.st_ino)
        return stderr;
    return stdout;
}

// The tool's message on `console`, the file and the reason on stderr.
inline int cannot_open(std::string_view program, const std::exception& e, std::FILE* console = stdout) {
    std::cerr << program << ": " << e.what() << '\n';
    std::cerr.flush();
    std::fputs(cannot_open_message.data(), console);
    return failure_status;
}

// The tool's usage message (its own words, no line break of its own) on `console`.
inline int invalid_usage(std::string_view message, std::FILE* console = stdout) {
    std::fwrite(message.data(), 1, message.size(), console);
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
