#pragma once
// sparrel's input, whole. A regular file is mapped read-only rather than
// read: a label file of tens of megabytes then costs neither a copy nor a
// fault for every page of a fresh buffer, which would take about as long
// as filtering it. Anything else (standard input, a FIFO) is read whole.
// Either way text() is the file's content, exactly what
// base::read_whole_file returns.
#include <filesystem>
#include <string>
#include <string_view>

namespace labels {

class WholeInput {
public:
    // Errors are base::file_error naming the file and the system's reason.
    explicit WholeInput(const std::filesystem::path& path);
    WholeInput(const WholeInput&) = delete;
    WholeInput& operator=(const WholeInput&) = delete;
    ~WholeInput();

    std::string_view text() const noexcept { return text_; }

private:
    std::string read_;      // the content when it was read
    void* mapped_ = nullptr;  // the mapping when it was mapped
    std::size_t mapped_size_ = 0;
    std::string_view text_;
};

}  // namespace labels
