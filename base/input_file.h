#pragma once
// Whole-file reads. "-" reads standard input. Errors are base::file_error
// naming the file and the system's reason.
#include <filesystem>
#include <string>

namespace base {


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

// The whole content of a file.
std::string read_whole_file(const std::filesystem::path& path);

// The whole content of an input already open, from where it stands; `path`
// names it in messages. A FIFO is read through the one descriptor, never
// opened twice.
std::string read_whole_file(const InputDescriptor& file, const std::filesystem::path& path);

// The name of an input in messages: "standard input" for "-".
std::string input_name(const std::filesystem::path& path);

}  // namespace base
