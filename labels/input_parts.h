#pragma once
// A label file read for sparrel part by part (TextParts). A regular file is
// read in blocks of 256 KB through one buffer used over and over: fresh
// memory is slow to come by on some machines (2-4 ms per megabyte on a
// virtual machine, where each page costs the host a fault too), a block just
// read is still in the processor's cache when it is filtered, and output can
// start before the input is read to its end. Anything else ("-", a pipe, a
// device, an empty file) is read whole first, as base::read_file_bytes reads
// it, and handed over in one part.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/input_file.h"
#include "labels/label_file.h"

namespace labels {

class InputParts {
public:
    static constexpr std::size_t default_block_size = std::size_t{256} << 10;

    // Opens the input, or reads it whole; errors are base::file_error naming
    // it. Parts are read `block_size` bytes at a time (tests try tiny ones).
    explicit InputParts(const std::filesystem::path& path, std::size_t block_size = default_block_size);
    InputParts(const InputParts&) = delete;
    InputParts& operator=(const InputParts&) = delete;

    // For a LabelReader; reading errors are base::file_error naming the input.
    TextParts& parts() noexcept { return parts_; }
    // Back to the start, for another reading.
    void rewind() noexcept;
    // Whether the input is an MLF of several lists: exactly for an input held
    // whole; for a file read in parts, as far as its first block and its last
    // few kilobytes show (false when they show nothing either way). Starts
    // the reading anew.
    bool likely_several_lists();

private:
    bool next_part(std::string_view& part);
    void fill_buffer();
    std::size_t line_breaks_before(std::size_t offset);
    std::string read_at(std::size_t offset, std::size_t size);

    std::filesystem::path path_;
    std::size_t block_size_;
    std::optional<base::InputDescriptor> file_;  // a regular file, read in parts
    std::size_t file_size_ = 0;
    base::FileBytes whole_;  // anything else, held whole
    bool whole_handed_ = false;

    std::string buffer_;         // the current part, then the start of the next
    std::size_t part_size_ = 0;  // the current part is buffer_[0, part_size_)
    std::size_t held_ = 0;       // bytes of the file in buffer_
    std::size_t read_to_ = 0;    // offset in the file of the next read
    bool end_of_file_ = false;
    TextParts parts_;
};

}  // namespace labels
