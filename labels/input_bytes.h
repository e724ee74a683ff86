#pragma once
// A whole input file in memory: a regular file is read into memory of huge
// pages (far fewer page faults and TLB misses than 4 KB pages when the text
// is tens of megabytes); anything else ("-", a pipe, a device, an empty
// file), or a file whose reading goes wrong, is read as base::read_file_bytes
// reads it, with the same errors.
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "base/input_file.h"

namespace labels {

class InputBytes {
public:
    explicit InputBytes(const std::filesystem::path& path);
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    ~InputBytes();

    std::string_view view() const noexcept { return held_ ? std::string_view(held_, size_) : read_.view(); }
    
private:
    const char* held_ = nullptr;
    std::size_t size_ = 0;
    base::FileBytes read_;
};

}  // namespace labels
