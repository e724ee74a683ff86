#pragma once
// What the label tools print and return when they fail.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

namespace labels {

// -1 as the shell sees it.
inline constexpr int failure_status = 255;
inline constexpr std::string_view cannot_open_message = "Error: Cannot open one or more of the files...\n";

// The tool's message on stdout, the file and the reason on stderr.
inline int cannot_open(std::string_view program, const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
    std::fputs(cannot_open_message.data(), stdout);
    return failure_status;
}

}  // namespace labels
