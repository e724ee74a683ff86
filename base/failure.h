#pragma once
// How a failed run ends: the one place where each kind of error (base/errors.h)
// becomes the lines a program prints and the status it returns.
//
//   int main(int argc, char** argv) {
//       base::open_standard_streams("feltra");
//       ... parse the command line ...
//       return base::run_reporting_failures([&] { return run(opts); });
//   }
//
// Every kind prints "PROGRAM: MESSAGE" on stderr first (a usage error adds
// "(try 'PROGRAM --help')"). The toolkit's programs then return 2 for a usage
// error and 1 for any other. The label tools keep the lines and the status
// of their first versions: 255 for every failure; a file that cannot be
// opened, read or written also prints "Error: Cannot open one or more of the
// files..." on their console, and an input that is not what they read adds
// "PROGRAM: nothing written".
#include <cstdio>
#include <exception>
#include <functional>
#include <string_view>

#include "base/errors.h"
#include "base/messages.h"

namespace base {

struct failure_policy {
    int usage_status = exit_usage;
    int failure_status = exit_failure;
    // Printed on the console after the message of a file_error that is
    // neither a format_error nor an overlap_error; empty: nothing.
    std::string_view cannot_open_line;
    // Whether a format_error adds "PROGRAM: nothing written".
    bool say_nothing_written = false;
};

inline constexpr failure_policy toolkit_failures{};
inline constexpr failure_policy label_tool_failures{255, 255, "Error: Cannot open one or more of the files...\n", true};

// Prints what `error` says as its kind asks and returns the exit status.
// `console` is where the program's own lines go (standard output, or
// standard error when the data goes to standard output).
int report_failure(const std::exception& error, const failure_policy& policy = toolkit_failures,
                   std::FILE* console = stdout);

// Runs `body` and returns its status; an exception it throws is reported
// with report_failure, after what the program wrote to standard output so
// far has gone out, so that the lines keep their order on a terminal.
int run_reporting_failures(const std::function<int()>& body, const failure_policy& policy = toolkit_failures,
                           std::FILE* console = stdout);

}  // namespace base
