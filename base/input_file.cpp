#include "base/input_file.h"

#include "base/messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// Reads into a growing buffer of the caller's: `grow(n)` must make room for at
// least n bytes and return the buffer's start. Returns the number of bytes read.
template <typename Grow>
std::size_t read_all(const std::filesystem::path& path, Grow grow) {
    const InputDescriptor file(path);

    struct stat info {};
    std::size_t capacity = std::size_t{1} << 16;
    if (::fstat(file.get(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw system_error("cannot read", path, EISDIR);
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            capacity = static_cast<std::size_t>(info.st_size) + 1;  // +1 sees the end in one read
    }

    char* data = grow(capacity);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) data = grow(capacity *= 2);
        const ssize_t got = ::read(file.get(), data + filled, capacity - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw system_error("cannot read", input_name(path), errno);
        }
        if (got == 0) return filled;
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

InputDescriptor::InputDescriptor(const std::filesystem::path& path)
    : fd_(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)), owned_(path != "-") {
    if (fd_ < 0) throw system_error("cannot open", path, errno);
}

InputDescriptor::~InputDescriptor() {
    if (owned_) ::close(fd_);
}

std::string input_name(const std::filesystem::path& path) {
    return path == "-" ? std::string("standard input") : path.string();
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::string content;
    const std::size_t size = read_all(path, [&](std::size_t n) {
        content.resize(n);
        return content.data();
    });
    content.resize(size);
    return content;
}

FileBytes read_file_bytes(const std::filesystem::path& path) {
    FileBytes bytes;
    std::size_t held = 0;
    bytes.size_ = read_all(path, [&](std::size_t n) {
        std::unique_ptr<char[]> bigger(new char[n]);
        if (held) std::memcpy(bigger.get(), bytes.data_.get(), held);
        bytes.data_ = std::move(bigger);
        held = n;
        return bytes.data_.get();
    });
    return bytes;
}

}  // namespace base
