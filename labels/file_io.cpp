/*
 * Reads whole files through one shared loop, and replaces files by way of a temporary one.
 * read_all() asks its caller for room, so the same loop fills a std::string or an uncleared array.
 * A ReplacingFile gathers text in its buffer, writes it to the temporary file, and puts that in
 * the target's place only in commit(); without a successful commit the destructor removes it.
 */
#include "labels/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace labels {
namespace {

std::runtime_error file_error(const std::string& what, const std::filesystem::path& path, int error) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Owns the descriptor so that it is closed on every way out of read_all(), also when growing the
// buffer throws.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads into a growing buffer of the caller's: `grow(n)` must make room for at
// least n bytes and return the buffer's start. Returns the number of bytes read.
template <typename Grow>
std::size_t read_all(const std::filesystem::path& path, Grow grow) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw file_error("cannot open", path, errno);

    struct stat info {};
    // Used for pipes and for files that report no size; the buffer then doubles from 1 MB as
    // needed.
    std::size_t capacity = std::size_t{1} << 20;
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 1;  // +1 sees the end in one read

    char* data = grow(capacity);
    std::size_t filled = 0;
    for (;;) {
        // There must be room before each read: a read of zero bytes returns 0, which would pass
        // for the end of the file. Growing can move the buffer, so data is taken anew.
        if (filled == capacity) data = grow(capacity *= 2);
        const ssize_t got = ::read(file.get(), data + filled, capacity - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw file_error("cannot read", path, errno);
        }
        if (got == 0) return filled;
        filled += static_cast<std::size_t>(got);
    }
}

// The umask can be read only by setting it, so it is set and put straight back. With a umask of
// 022 a new file gets 0644.
mode_t mode_for(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& path) {
    std::string content;
    const std::size_t size = read_all(path, [&](std::size_t n) {
        content.resize(n);
        return content.data();
    });
    content.resize(size);
    return content;
}

FileBytes read_file_bytes(const std::filesystem::path& path) {
    FileBytes bytes;
    std::size_t held = 0;
    bytes.size_ = read_all(path, [&](std::size_t n) {
        // Plain new[] leaves the bytes unset, where make_unique would clear them. A second call
        // comes only when the old buffer is full, so all `held` bytes are copied.
        std::unique_ptr<char[]> bigger(new char[n]);
        if (held) std::memcpy(bigger.get(), bytes.data_.get(), held);
        bytes.data_ = std::move(bigger);
        held = n;
        return bytes.data_.get();
    });
    return bytes;
}

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    std::filesystem::path directory = target_.parent_path();
    // A bare file name has no parent path; the temporary file must still lie in the target's
    // folder, as a rename cannot cross file systems.
    if (directory.empty()) directory = ".";
    std::string leaf = ".";
    leaf += target_.filename().string();
    leaf += ".XXXXXX";
    temp_name_ = (directory / leaf).string();

    buffer_.reserve(block_size + 4096);
    // mkstemp creates the file with mode 0600, so the wanted mode is worked out here and set
    // afterwards. mkstemp also writes the name it chose into temp_name_.
    const mode_t mode = mode_for(target_);
    fd_ = ::mkstemp(temp_name_.data());
    if (fd_ < 0) throw file_error("cannot create a file beside", target_, errno);
    ::fchmod(fd_, mode);
}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    if (fd_ >= 0) ::close(fd_);
    ::unlink(temp_name_.c_str());
}

// The buffer goes first to keep the order of the text; `data` is then written without being copied
// into it.
void ReplacingFile::write(std::string_view data) {
    flush();
    write_all(data);
}

void ReplacingFile::flush() {
    write_all(buffer_);
    buffer_.clear();
}

void ReplacingFile::write_all(std::string_view data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(fd_, data.data() + written, data.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw file_error("cannot write", target_, errno);
        }
        written += static_cast<std::size_t>(put);
    }
}

void ReplacingFile::commit() {
    flush();
    const int fd = fd_;
    // Given up before the close, so that the destructor does not close the same number again if
    // this fails.
    fd_ = -1;
    if (::close(fd) != 0) throw file_error("cannot write", target_, errno);
    if (::rename(temp_name_.c_str(), target_.c_str()) != 0) throw file_error("cannot write", target_, errno);
    committed_ = true;
}

void write_file_replacing(const std::filesystem::path& path, std::string_view data) {
    ReplacingFile file(path);
    file.write(data);
    file.commit();
}

}  // namespace labels
