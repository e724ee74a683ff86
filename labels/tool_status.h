#pragma once
// The label tools' exit status, where their messages go, and their usage
// message. How a failure is reported is base::label_tool_failures.
#include <cstdio>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace labels {

// -1 as the shell sees it: every failure of the label tools, usage errors included.
inline constexpr int failure_status = 255;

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

// The tool's usage message (its own words, no line break of its own) on `console`.
inline int invalid_usage(std::string_view message, std::FILE* console = stdout) {
    std::fwrite(message.data(), 1, message.size(), console);
    return failure_status;
}

}  // namespace labels
