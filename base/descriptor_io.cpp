/*
 * Both loops work on a descriptor the caller opened and still has to close, and report a failed
 * transfer as a file_error.
 */
#include "base/descriptor_io.h"

#include "base/messages.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace base {

std::size_t read_up_to(int fd, std::string& bytes, std::size_t want, const std::filesystem::path& name) {
    // Room for what the string has reserved, or else for a block of this size.
    constexpr std::size_t block = std::size_t{1} << 16;
    std::size_t got = 0;
    while (got < want) {
        const std::size_t at = bytes.size();
        const std::size_t spare = bytes.capacity() - at;
        // Capacity reserved by the caller sets the size of the read; without any to spare, up to
        // 65536 bytes are requested.
        const std::size_t room = std::min(want - got, spare > 0 ? spare : block);
        bytes.resize(at + room);
        const ssize_t n = ::read(fd, bytes.data() + at, room);
        // Saved at once, so that resize() cannot disturb it.
        const int error = errno;
        // Cuts the string back to the bytes that arrived; a failed read counts as 0 and leaves no
        // filler.
        bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && error == EINTR) continue;
        if (n < 0) throw system_error("cannot read", name, error);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void write_all(int fd, std::string_view data, std::string_view what, const std::filesystem::path& name) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw system_error(what, name, errno);
        data.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace base
