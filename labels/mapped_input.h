#pragma once
// A whole input file in memory: a regular file is mapped (no copy, no fresh
// pages to fault in), anything else ("-", a pipe, a device, an empty file)
// is read as base::read_file_bytes reads it, with the same errors.
//
// The mapping shows the file as it is on disk; replacing the file by rename
// (as base::OutputFile does, also when the output is the input) leaves it
// untouched, but a file truncated by another program while it is read ends
// the process with SIGBUS, as it would any mapped reader.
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

    std::string_view view() const noexcept { return mapped_ ? std::string_view(mapped_, size_) : read_.view(); }
    bool mapped() const noexcept { return mapped_ != nullptr; }

private:
    const char* mapped_ = nullptr;
    std::size_t size_ = 0;
    base::FileBytes read_;
};

}  // namespace labels
