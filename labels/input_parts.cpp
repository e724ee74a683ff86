#include "labels/input_parts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/messages.h"

namespace labels {
namespace {

// How much of the end of a file is looked at for a second list.
constexpr std::size_t tail_size = std::size_t{64} << 10;
constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

bool read_in_parts(const std::filesystem::path& path) {
    struct stat info {};
    return path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Reads `size` bytes at `offset` into `into`, fewer only at the end of the
// file; returns how many.
std::size_t read_at_most(int fd, char* into, std::size_t size, std::size_t offset,
                         const std::filesystem::path& path) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw base::system_error("cannot read", path, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

InputParts::InputParts(const std::filesystem::path& path, std::size_t block_size)
    : path_(path), block_size_(std::max<std::size_t>(block_size, 1)) {
    if (read_in_parts(path_)) {
        file_.emplace(path_);
        struct stat info {};
        if (::fstat(file_->get(), &info) != 0) throw base::system_error("cannot read", path_, errno);
        file_size_ = static_cast<std::size_t>(info.st_size);
        buffer_.resize(std::min(block_size_, file_size_ + 1));  // +1 sees the end in one read
    } else {
        whole_ = base::read_file_bytes(path_);
    }
    parts_.next = [this](std::string_view& part) { return next_part(part); };
    parts_.line_breaks_before = [this](std::size_t offset) { return line_breaks_before(offset); };
}

void InputParts::rewind() noexcept {
    whole_handed_ = false;
    part_size_ = held_ = read_to_ = 0;
    end_of_file_ = false;
}

// Reads until the buffer is full or the file has ended.
void InputParts::fill_buffer() {
    if (end_of_file_ || held_ == buffer_.size()) return;
    const std::size_t want = buffer_.size() - held_;
    const std::size_t got = read_at_most(file_->get(), buffer_.data() + held_, want, read_to_, path_);
    end_of_file_ = got < want;
    held_ += got;
    read_to_ += got;
}

bool InputParts::next_part(std::string_view& part) {
    if (!file_) {
        if (whole_handed_) return false;
        whole_handed_ = true;
        part = whole_.view();
        return !part.empty();
    }
    // What follows the last line break of the previous part comes first.
    std::memmove(buffer_.data(), buffer_.data() + part_size_, held_ - part_size_);
    held_ -= part_size_;
    part_size_ = 0;
    for (;;) {
        fill_buffer();
        if (end_of_file_) {
            part_size_ = held_;
            break;
        }
        const std::size_t last = std::string_view(buffer_.data(), held_).rfind('\n');
        if (last != std::string_view::npos) {
            part_size_ = last + 1;
            break;
        }
        buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    }
    part = std::string_view(buffer_.data(), part_size_);
    return part_size_ > 0;
}

// For messages only, so the file is read again rather than counted as it goes.
std::size_t InputParts::line_breaks_before(std::size_t offset) {
    if (!file_) {
        const std::string_view text = whole_.view().substr(0, offset);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    std::size_t count = 0;
    for (std::size_t at = 0; at < offset; at += default_block_size) {
        const std::string block = read_at(at, std::min(default_block_size, offset - at));
        count += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
        if (block.empty()) break;
    }
    return count;
}

// Up to `size` bytes from `offset` on, fewer at the end of the file.
std::string InputParts::read_at(std::size_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    bytes.resize(read_at_most(file_->get(), bytes.data(), size, offset, path_));
    return bytes;
}

bool InputParts::likely_several_lists() {
    if (!file_) return has_several_lists(whole_.view());
    rewind();
    fill_buffer();  // the first block, which the first part then takes as it is
    const std::string_view head(buffer_.data(), held_);
    std::string_view text = head;
    if (text.starts_with(utf8_bom)) text.remove_prefix(utf8_bom.size());
    if (!text.starts_with(mlf_header_line)) return false;
    if (end_of_file_) return has_several_lists(head);
    if (shows_list_after_dot(head)) return true;
    const std::size_t tail = std::min(tail_size, file_size_);
    return shows_list_after_dot(read_at(file_size_ - tail, tail));
}

}  // namespace labels
