#pragma once
// Whole-file reads and replace-on-success writes. Errors are
// std::runtime_error whose message names the file and the reason (strerror).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace labels {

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

// A new version of a file, written to a temporary file beside it and renamed
// over it by commit(), so that the file is replaced only by a complete new one
// and a failed or interrupted run leaves it as it was. Text is appended to
// buffer() and written out by flush_if_full() in big blocks. The new file gets
// the mode of the file it replaces, or what a plain create would give.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless commit() has succeeded.
    ~ReplacingFile();

    std::string& buffer() noexcept { return buffer_; }
    void flush_if_full() {
        if (buffer_.size() >= block_size) flush();
    }
    // Writes what the buffer holds, then `data` as it is.
    void write(std::string_view data);
    // Writes what is left, closes the file and renames it over the target.
    void commit();

private:
    static constexpr std::size_t block_size = std::size_t{1} << 20;
    void flush();
    void write_all(std::string_view data);

    std::filesystem::path target_;
    std::string temp_name_;
    int fd_ = -1;
    bool committed_ = false;
    std::string buffer_;
};

// Replaces the file with `data` through a ReplacingFile.
void write_file_replacing(const std::filesystem::path& path, std::string_view data);

}  // namespace labels
