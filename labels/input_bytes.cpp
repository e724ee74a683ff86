#include "labels/input_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace labels {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t rounded_to_huge_pages(std::size_t size) { return (size + huge_page - 1) / huge_page * huge_page; }

// A regular, non-empty file read whole into memory of huge pages, or null
// when that cannot be had; the caller then reads the file the ordinary way,
// which reports any error. Huge pages take a few hundred page faults
// instead of tens of thousands, and keep the passes over the text from
// missing the TLB on every page; a mapping of the file itself (4 KB pages
// of the page cache) was slower.
const char* read_into_huge_pages(const std::filesystem::path& path, std::size_t& size) {
    if (path == "-") return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    char* data = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
        const std::size_t room = rounded_to_huge_pages(size);
        void* m = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, room, MADV_HUGEPAGE);
            data = static_cast<char*>(m);
            std::size_t got = 0;
            while (got < size) {
                const ssize_t n = ::read(fd, data + got, size - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got != size) { ::munmap(m, room); data = nullptr; }
        }
    }
    ::close(fd);
    return data;
}

}  // namespace

InputBytes::InputBytes(const std::filesystem::path& path) {
    std::size_t size = 0;
    held_ = read_into_huge_pages(path, size);
    size_ = size;
    if (!held_) read_ = base::read_file_bytes(path);
}

InputBytes::~InputBytes() {
    if (held_) ::munmap(const_cast<char*>(held_), rounded_to_huge_pages(size_));
}

}  // namespace labels
