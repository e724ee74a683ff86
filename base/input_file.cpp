/*
 * InputDescriptor holds the open input for as long as it is read, and read_whole_file sizes a
 * string for it and lets read_up_to fill it.
 */
#include "base/input_file.h"

#include "base/descriptor_io.h"
#include "base/messages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

InputDescriptor::InputDescriptor(const std::filesystem::path& path)
    : fd_(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)), owned_(path != "-") {
    if (fd_ < 0) throw system_error("cannot open", path, errno);
}

InputDescriptor::~InputDescriptor() {
    // Standard input was not opened here, so it stays open.
    if (owned_) ::close(fd_);
}

std::string input_name(const std::filesystem::path& path) {
    return path == "-" ? std::string("standard input") : path.string();
}

// The temporary descriptor lives until the full expression ends, so it closes after the read.
std::string read_whole_file(const std::filesystem::path& path) { return read_whole_file(InputDescriptor(path), path); }

std::string read_whole_file(const InputDescriptor& file, const std::filesystem::path& path) {
    std::string content;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0) {
        // A directory can be opened read-only, so it is caught here.
        if (S_ISDIR(info.st_mode)) throw system_error("cannot read", path, EISDIR);
        // The size is only a hint: reading goes on to the end of input even if it is 0 or
        // outdated.
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            content.reserve(static_cast<std::size_t>(info.st_size) + 1);  // +1 sees the end in one read
    }
    read_up_to(file.get(), content, std::string::npos, input_name(path));
    return content;
}

}  // namespace base
