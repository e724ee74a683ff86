#pragma once
// Descriptors 0, 1 and 2 at start, and standard output at exit.
//
// A program started with one of them closed (from cron, a daemon, "&-")
// would hand that number to the first file it opens, and its console lines
// would land in that file. Every program therefore calls this first thing in
// main: a closed descriptor 0, 1 or 2 is opened on /dev/null. At exit the
// console output is checked: when standard output could not be written (a
// full disk, /dev/full), "PROGRAM: cannot write standard output: REASON"
// goes to standard error and the exit status becomes `failure_status`.
// When /dev/null cannot be opened the program ends at once with that status.
#include <string_view>

#include "base/messages.h"  // exit_failure

namespace base {

void open_standard_streams(std::string_view program, int failure_status = exit_failure);

// Whether standard output was closed when the program started: data meant
// for it ("-") would go to /dev/null, so an output there is refused
// ("standard output is closed"); console lines still go to /dev/null.
bool standard_output_closed();

}  // namespace base
