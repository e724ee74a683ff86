#include "labels/whole_input.h"

#include "base/input_file.h"
#include "base/messages.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>

namespace labels {

WholeInput::WholeInput(const std::filesystem::path& path) {
    if (path != "-") {
        const base::InputDescriptor file(path);
        struct stat info {};
        if (::fstat(file.get(), &info) != 0) throw base::system_error("cannot read", path, errno);
        if (S_ISREG(info.st_mode) && info.st_size > 0) {
            const auto size = static_cast<std::size_t>(info.st_size);
            // MAP_POPULATE maps every page at once instead of one fault at a time.
            void* const at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
            if (at != MAP_FAILED) {
                mapped_ = at;
                mapped_size_ = size;
                text_ = std::string_view(static_cast<const char*>(at), size);
                return;
            }
        }
    }
    read_ = base::read_whole_file(path);
    text_ = read_;
}

WholeInput::~WholeInput() {
    if (mapped_ != nullptr) ::munmap(mapped_, mapped_size_);
}

}  // namespace labels
