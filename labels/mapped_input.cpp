#include "labels/mapped_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace labels {
namespace {

// The mapping of a regular, non-empty file, or null when it cannot be had;
// the caller then reads the file the ordinary way, which reports any error.
const char* map_file(const std::filesystem::path& path, std::size_t& size) {
    if (path == "-") return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* data = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data != MAP_FAILED) ::madvise(data, size, MADV_SEQUENTIAL);
    }
    ::close(fd);
    return data == MAP_FAILED ? nullptr : static_cast<const char*>(data);
}

}  // namespace

InputBytes::InputBytes(const std::filesystem::path& path) {
    std::size_t size = 0;
    mapped_ = map_file(path, size);
    size_ = size;
    if (!mapped_) read_ = base::read_file_bytes(path);
}

InputBytes::~InputBytes() {
    if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
}

}  // namespace labels
