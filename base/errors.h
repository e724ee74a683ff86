#pragma once
// The kinds of failure a program of the toolkit reports. Each names what went
// wrong in its message ("cannot open PATH: REASON", "PATH: line 3: ..."); main
// tells them apart by type, and base/failure.h maps each kind to the line it
// prints and the exit status it returns, in one place for every program.
#include <stdexcept>

namespace base {

// A command line the program cannot run.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written: "WHAT PATH: REASON".
struct file_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An input that was read but is not what the program reads (a line that is
// no label line, a file of another class), named with its place in the file.
struct format_error : file_error {
    using file_error::file_error;
};

// An output that would replace one of the run's inputs or another of its
// outputs, found before anything is written.
struct overlap_error : file_error {
    using file_error::file_error;
};

}  // namespace base
