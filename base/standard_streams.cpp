#include "base/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace base {
namespace {

int exit_status_on_failure = exit_failure;
bool output_was_closed = false;

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// Opens /dev/null as `fd`, which is the lowest closed descriptor when the
// lower ones are open.
bool open_null_as(int fd) {
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) return true;
    if (opened < 0) return false;
    const bool moved = ::dup2(opened, fd) == fd;
    ::close(opened);
    return moved;
}

// Everything written to standard output must have reached it; a failure
// found only now still makes the run fail.
void check_standard_output() {
    errno = 0;
    const bool flush_failed = std::fflush(stdout) != 0;
    const int reason = errno;
    if (!flush_failed && !std::ferror(stdout)) return;
    std::string message = program_name() + ": cannot write standard output";
    if (flush_failed && reason != 0) message += std::string(": ") + std::strerror(reason);
    message += '\n';
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(exit_status_on_failure);
}

}  // namespace

void open_standard_streams(std::string_view program, int failure_status) {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (is_open(fd)) continue;
        if (fd == STDOUT_FILENO) output_was_closed = true;
        if (!open_null_as(fd)) std::_Exit(failure_status);
    }
    set_program_name(program);
    exit_status_on_failure = failure_status;
    std::atexit(check_standard_output);
}

bool standard_output_closed() { return output_was_closed; }

}  // namespace base
