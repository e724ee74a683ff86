#pragma once
// Whole-file reads. "-" reads standard input. Errors are base::file_error
// naming the file and the system's reason.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace base {

// The whole content of a file.
std::string read_whole_file(const std::filesystem::path& path);

// The whole content of a file in a buffer that is not cleared first: for big
// inputs, where filling a std::string with zeros before reading costs time.
class FileBytes {
public:
    std::string_view view() const noexcept { return {data_.get(), size_}; }

private:
    friend FileBytes read_file_bytes(const std::filesystem::path& path);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};
FileBytes read_file_bytes(const std::filesystem::path& path);

// An input opened for reading: the file, or standard input for "-". Closes
// what it opened; throws file_error naming the file when it cannot open it.
class InputDescriptor {
public:
    explicit InputDescriptor(const std::filesystem::path& path);
    InputDescriptor(const InputDescriptor&) = delete;
    InputDescriptor& operator=(const InputDescriptor&) = delete;
    ~InputDescriptor();
    int get() const noexcept { return fd_; }

private:
    int fd_;
    bool owned_;
};

// The name of an input in messages: "standard input" for "-".
std::string input_name(const std::filesystem::path& path);

}  // namespace base
