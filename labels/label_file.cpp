#include "labels/label_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace labels {

std::string_view WordScanner::next_word() noexcept {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t i = pos_;
    while (i < size && is_space(data[i])) ++i;
    const std::size_t begin = i;
    while (i < size && !is_space(data[i])) ++i;
    pos_ = i;
    return std::string_view(data + begin, i - begin);
}

void WordScanner::skip_line() noexcept {
    const std::size_t lf = text_.find('\n', pos_);
    pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
}

bool WordScanner::at_end() noexcept {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    return pos_ == text_.size();
}

bool LabelScanner::next(LabelLine& line) noexcept {
    if (done_) return false;
    const std::string_view start = words_.next_word();
    if (start.empty()) return finish();
    if (start == terminator) {
        ended_at_terminator_ = true;
        return finish();
    }
    const std::string_view end = words_.next_word();
    if (end.empty()) {
        incomplete_tail_ = start;
        return finish();
    }
    const std::string_view label = words_.next_word();
    if (label.empty()) {
        incomplete_tail_ = std::string_view(start.data(), end.data() + end.size() - start.data());
        return finish();
    }
    line = {start, end, label};
    return true;
}

std::string_view skip_header_lines(std::string_view text) noexcept {
    WordScanner words(text);
    words.skip_line();
    words.skip_line();
    return words.rest();
}

std::string_view skip_header_words(std::string_view text) noexcept {
    WordScanner words(text);
    words.next_word();
    words.next_word();
    return words.rest();
}

bool parse_number(std::string_view word, double& value) {
    if (word.empty() || is_space(word.front())) return false;
    const std::string copy(word);  // strtod needs a terminated string
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    value = parsed;
    return true;
}

std::string format_time(double units) {
    const int length = std::snprintf(nullptr, 0, "%.0f", units);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.0f", units);
    return text;
}

void append_header(std::string& out) { out.append(header); }

void append_terminator(std::string& out) { out.append(terminator); }

void append_label_line(std::string& out, std::string_view start, std::string_view end,
                       std::string_view label) {
    out.append(start);
    out.push_back(' ');
    out.append(end);
    out.push_back(' ');
    out.append(label);
    out.push_back('\n');
}

void append_label_line(std::string& out, double start, double end, std::string_view label) {
    append_label_line(out, format_time(start), format_time(end), label);
}

namespace {

std::runtime_error file_error(const std::string& what, const std::filesystem::path& path, int error) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that a failing close can be reported.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Mode for the new file: that of the file it replaces, or what a plain
// create would give.
mode_t mode_for(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw file_error("cannot open", path, errno);

    struct stat info {};
    std::size_t block = std::size_t{1} << 20;
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        block = static_cast<std::size_t>(info.st_size) + 1;  // +1 sees the end in one read

    std::string content;
    std::size_t filled = 0;
    for (;;) {
        if (content.size() - filled < block) content.resize(filled + block);
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw file_error("cannot read", path, errno);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

void write_file_replacing(const std::filesystem::path& path, std::string_view data) {
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    std::string leaf = ".";
    leaf += path.filename().string();
    leaf += ".XXXXXX";
    std::string temp_name = (directory / leaf).string();

    const mode_t mode = mode_for(path);
    FileDescriptor file(::mkstemp(temp_name.data()));
    if (file.get() < 0) throw file_error("cannot create a file beside", path, errno);

    auto fail = [&](int error) {
        ::unlink(temp_name.c_str());
        return file_error("cannot write", path, error);
    };
    ::fchmod(file.get(), mode);
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(file.get(), data.data() + written, data.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw fail(errno);
        }
        written += static_cast<std::size_t>(put);
    }
    if (file.close() != 0) throw fail(errno);
    if (::rename(temp_name.c_str(), path.c_str()) != 0) throw fail(errno);
}

}  // namespace labels
