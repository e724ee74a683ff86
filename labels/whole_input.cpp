#include "labels/whole_input.h"

#include "base/input_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace labels {

WholeInput::WholeInput(const std::filesystem::path& path) {
    const base::InputDescriptor file(path);
    struct stat info {};
    // Standard input is read from where it stands, which a mapping would not do.
    if (path != "-" && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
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
    read_ = base::read_whole_file(file, path);
    text_ = read_;
}

WholeInput::~WholeInput() {
    if (mapped_ != nullptr) ::munmap(mapped_, mapped_size_);
}

}  // namespace labels
