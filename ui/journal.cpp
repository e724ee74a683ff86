/*
 * Appends lines to a journal file through a bare descriptor and controls when they reach the disk.
 * Lines first gather in held_; write_held() hands them to the system and counts them in unsynced_,
 * and flush() also syncs them. One of the create functions must open the file first, since the
 * append, write and flush calls do nothing without a descriptor. Failures are thrown, except in
 * the destructor and when syncing the folder.
 */
#include "ui/journal.h"

#include "base/descriptor_io.h"
#include "base/messages.h"
#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ui {

namespace {

namespace fs = std::filesystem;

// Limits both the text held in memory by append_later() and the written but unsynced bytes that
// write_held_lines() tolerates.
constexpr std::size_t block_size = 64 * 1024;
constexpr int max_names_per_second = 10000;

// O_EXCL makes the test for an existing file and its creation one step, so two runs cannot both
// get the same name. It also refuses a symbolic link, which is why create() resolves links
// beforehand.
int create_exclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// The new name's folder entry must reach the disk as well as the lines.
void sync_folder(const fs::path& file) {
    // A bare file name has no parent part; its folder is the current one.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

std::string stamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0) return "00000000-000000";
    return text;
}

}  // namespace

// A destructor must not throw. If flush() fails inside close(), fd_ is still set and the handler
// releases it; if the closing itself failed, fd_ is already -1 and the second call has no effect.
journal::~journal() {
    if (fd_ < 0) return;
    try {
        close();
    } catch (const base::file_error&) {
        ::close(fd_);
    }
}

void journal::open_descriptor(int fd, const fs::path& path, bool regular) {
    fd_ = fd;
    path_ = path;
    regular_ = regular;
    held_.clear();
    if (regular_) sync_folder(base::follow_links(path));
}

// stat() follows links, so a link to a regular file is refused like the file itself, and a
// dangling one goes on to the creation below.
void journal::create(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw base::system_error("cannot create journal", path, EISDIR);
        if (S_ISREG(info.st_mode))
            throw base::file_error("cannot create journal " + path.string() +
                                   ": the file already exists; record into a new file "
                                   "(replay this one to continue its session)");
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) throw base::system_error("cannot open journal", path, errno);
        open_descriptor(fd, path, false);
        return;
    }
    // A dangling link is followed, so that its target is created.
    const int fd = create_exclusive(base::follow_links(path));
    if (fd < 0) throw base::system_error("cannot create journal", path, errno);
    open_descriptor(fd, path, true);
}

void journal::create_dated(const fs::path& folder, std::string_view prefix, std::time_t when) {
    const std::string base_name = std::string(prefix) + "-" + stamp(when);
    // The first name has no number and the second ends in "-2"; trying to create each one is what
    // shows whether it is taken.
    for (int n = 1; n <= max_names_per_second; ++n) {
        std::string name = base_name;
        if (n > 1) name += '-' + std::to_string(n);
        name += ".events";
        const fs::path path = folder / name;
        const int fd = create_exclusive(path);
        if (fd >= 0) {
            open_descriptor(fd, path, true);
            return;
        }
        // Only a taken name is worth another try; a missing or unwritable folder would fail for
        // every number.
        if (errno != EEXIST)
            throw base::file_error(base::system_error("cannot create journal", path, errno).what() +
                                   std::string(" (--no-record runs without one)"));
    }
    throw base::file_error("cannot create journal " + (folder / (base_name + ".events")).string() +
                           ": " + std::to_string(max_names_per_second) + " journals of that second exist");
}

void journal::write_out(std::string_view data) { base::write_all(fd_, data, "cannot write journal", path_); }

void journal::sync() {
    if (regular_ && ::fdatasync(fd_) != 0) throw base::system_error("cannot write journal", path_, errno);
}

// The line goes through held_ behind those already waiting, so the file keeps the order of the
// calls.
void journal::append_now(std::string_view line) {
    if (fd_ < 0) return;
    held_ += line;
    held_ += '\n';
    flush();
}

void journal::append_later(std::string_view line) {
    if (fd_ < 0) return;
    held_ += line;
    held_ += '\n';
    if (held_.size() < block_size) return;
    write_held();
}

// What is held leaves memory before it is written, so that a failed write is
// not repeated (as a half line twice) by a later attempt.
void journal::write_held() {
    if (held_.empty()) return;
    std::string data;
    data.swap(held_);
    // Counted before the write, so that bytes of a write that fails halfway are still synced by
    // the next flush().
    unsynced_ += data.size();
    write_out(data);
}

void journal::write_held_lines() {
    if (fd_ < 0) return;
    write_held();
    // At this point held_ is empty and flush() only syncs: 60000 unsynced bytes stay as they are,
    // 70000 are synced.
    if (unsynced_ >= block_size) flush();
}

void journal::flush() {
    if (fd_ < 0) return;
    write_held();
    if (unsynced_ > 0) sync();
    // Reached only if sync() did not throw; after a failure the count stays and a later flush()
    // tries again.
    unsynced_ = 0;
}

void journal::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    flush();
    // Cleared before the result is known, because a descriptor must not be closed twice even when
    // closing reports an error.
    fd_ = -1;
    if (::close(fd) != 0) throw base::system_error("cannot write journal", path_, errno);
}

}  // namespace ui
