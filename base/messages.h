#pragma once
// Exit codes, the program's name, errors that carry a file and the system's
// reason, and quoting of file content in messages.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace base {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;  // a runtime error: input, output, data
inline constexpr int exit_usage = 2;    // a command line the program cannot run

// The running program's name, held once for every message: set by
// open_standard_streams, the first thing each main does.
void set_program_name(std::string_view name);
const std::string& program_name();

// "cannot open PATH: No such file or directory" and so on; `error` is an errno.
file_error system_error(std::string_view what, const std::filesystem::path& path, int error);

// Text from a file as a message may quote it: control bytes and DEL are shown
// as \n, \t, \r, \0 or \xHH, a backslash as \\; other bytes (UTF-8) as they are.
std::string printable(std::string_view text);
// printable's text read back; nullopt for an escape printable never writes.
std::optional<std::string> unprintable(std::string_view text);

// Prints "PROGRAM: warning: TEXT" on stderr.
void warn(std::string_view program, std::string_view text);
void warn(std::string_view text);  // with program_name()

}  // namespace base
