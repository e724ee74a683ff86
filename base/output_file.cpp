#include "base/output_file.h"

#include "base/descriptor_io.h"
#include "base/messages.h"
#include "base/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

namespace fs = std::filesystem;

constexpr int max_link_hops = 40;

bool is_proc_path(const fs::path& path) {
    const std::string text = path.lexically_normal().string();
    return text.rfind("/proc/", 0) == 0;
}

fs::path folder_of(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

mode_t mode_for_new_file(const fs::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Flushes the folder's entry of a renamed file to disk. Failure is not fatal:
// some file systems do not sync folders.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The descriptor a /proc/self/fd/N or /dev/fd/N name stands for, or -1. Such a
// name (where /dev/stdout leads) is written through the descriptor itself, so
// that an appending or shared standard output keeps its offset.
int inherited_descriptor(const fs::path& path) {
    const std::string text = path.lexically_normal().string();
    for (const std::string_view prefix : {"/proc/self/fd/", "/dev/fd/"}) {
        if (text.rfind(prefix, 0) != 0) continue;
        const std::string_view number = std::string_view(text).substr(prefix.size());
        if (number.empty() || number.size() > 6) return -1;
        int fd = 0;
        for (const char c : number) {
            if (c < '0' || c > '9') return -1;
            fd = fd * 10 + (c - '0');
        }
        return fd;
    }
    return -1;
}

bool process_running(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid in a temporary name ".<pid>.<leaf>", or 0 when `entry` is not one.
long temporary_pid(std::string_view entry, std::string_view leaf) {
    if (entry.size() < leaf.size() + 3 || entry[0] != '.') return 0;
    if (entry.substr(entry.size() - leaf.size()) != leaf) return 0;
    const std::string_view middle = entry.substr(1, entry.size() - leaf.size() - 1);
    if (middle.size() < 2 || middle.back() != '.') return 0;
    long pid = 0;
    for (const char c : middle.substr(0, middle.size() - 1)) {
        if (c < '0' || c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Room kept in a temporary's name for ".<pid>.", whatever the pid.
constexpr std::size_t pid_room = 12;

// FNV-1a: the same name gives the same hash in every run and every build.
std::uint32_t name_hash(std::string_view name) noexcept {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// What follows ".<pid>." in the temporary's name: the target's own name, or,
// when that would make the temporary's name too long for the folder, its
// start, a hash of the whole and its extension. The same in every process,
// so that a later run finds a killed run's temporary.
std::string temporary_leaf(const fs::path& final_path) {
    const std::string name = final_path.filename().string();
    const long limit = ::pathconf(folder_of(final_path).c_str(), _PC_NAME_MAX);
    const std::size_t name_max = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    if (name.size() + pid_room <= name_max) return name;
    std::string extension = final_path.extension().string();
    if (extension.size() > name_max / 4) extension.clear();
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(name_hash(name)));
    const std::size_t keep = name_max - pid_room - std::strlen(hash) - extension.size();
    return name.substr(0, keep) + hash + extension;
}

// Data meant for a standard output that was closed at start would go to the
// /dev/null put in its place.
void refuse_closed_standard_output() {
    if (standard_output_closed()) throw file_error("standard output is closed");
}

}  // namespace

fs::path follow_links(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        if (is_proc_path(current)) return current;
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        for (;;) {
            const ssize_t got = ::readlink(current.c_str(), link.data(), link.size());
            if (got < 0) throw system_error("cannot follow the link", path, errno);
            if (static_cast<std::size_t>(got) < link.size()) {
                link.resize(static_cast<std::size_t>(got));
                break;
            }
            link.resize(link.size() * 2);
        }
        const fs::path next(link);
        current = next.is_absolute() ? next : folder_of(current) / next;
    }
    throw system_error("cannot follow the link", path, ELOOP);
}

bool same_file(const fs::path& a, const fs::path& b) {
    struct stat first {}, second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

fs::path temporary_name(const fs::path& final_path, long pid) {
    std::string leaf(1, '.');
    leaf += std::to_string(pid);
    leaf += '.';
    leaf += temporary_leaf(final_path);
    return folder_of(final_path) / leaf;
}

void remove_stale_temporaries(const fs::path& final_path) {
    const std::string leaf = temporary_leaf(final_path);
    const fs::path folder = folder_of(final_path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = temporary_pid(entry->d_name, leaf);
        if (pid > 0 && pid != ::getpid() && !process_running(pid)) ::unlink((folder / entry->d_name).c_str());
    }
    ::closedir(dir);
}

OutputFile::OutputFile(fs::path target) : target_(std::move(target)) {
    buffer_.reserve(block_size + 4096);
    if (target_ == "-") {
        refuse_closed_standard_output();
        in_place_ = true;
        owns_fd_ = false;
        fd_ = STDOUT_FILENO;
        final_path_ = writing_path_ = "/dev/stdout";
        return;
    }
    if (target_.empty()) throw file_error("cannot write a file with an empty name");

    struct stat info {};
    if (::stat(target_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw system_error("cannot write", target_, EISDIR);
        if (!S_ISREG(info.st_mode)) in_place_ = true;  // FIFO, device, socket
        // A file without write permission is kept, as it is for a user
        // without the right to write it, whoever runs the program.
        else if ((info.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
            throw system_error("cannot write", target_, EACCES);
    }
    const fs::path followed = follow_links(target_);
    if (const int fd = inherited_descriptor(followed); fd >= 0) {
        if (fd == STDOUT_FILENO) refuse_closed_standard_output();
        in_place_ = true;
        owns_fd_ = false;
        fd_ = fd;
        final_path_ = writing_path_ = target_;
        return;
    }
    if (in_place_ || is_proc_path(followed)) {
        in_place_ = true;
        final_path_ = writing_path_ = target_;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) throw system_error("cannot open", target_, errno);
        return;
    }

    final_path_ = followed;
    remove_stale_temporaries(final_path_);
    writing_path_ = temporary_name(final_path_, ::getpid());
    ::unlink(writing_path_.c_str());  // a leftover of an earlier process with this pid
    fd_ = ::open(writing_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) throw system_error("cannot write", target_, errno);
    ::fchmod(fd_, mode_for_new_file(final_path_));
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && owns_fd_) ::close(fd_);
    if (!committed_ && !in_place_) ::unlink(writing_path_.c_str());
}

void OutputFile::write(std::string_view data) {
    flush();
    write_all(data);
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    write_all(buffer_);
    buffer_.clear();
}

void OutputFile::write_all(std::string_view data) {
    if (fd_ < 0) throw file_error("cannot write " + target_.string() + ": the file was handed to another writer");
    base::write_all(fd_, data, "cannot write", target_);
}

void OutputFile::release_descriptor() {
    flush();
    if (fd_ >= 0 && owns_fd_) ::close(fd_);
    fd_ = -1;
}

void OutputFile::complete() {
    if (completed_) return;
    flush();
    if (in_place_) {
        completed_ = true;
        return;
    }
    // A writer that opened the file by name has closed it; reopen to sync.
    const int fd = fd_ >= 0 ? fd_ : ::open(writing_path_.c_str(), O_RDONLY | O_CLOEXEC);
    fd_ = -1;
    if (fd < 0) throw system_error("cannot write", target_, errno);
    const bool synced = ::fsync(fd) == 0;
    const int sync_error = errno;
    if (::close(fd) != 0) throw system_error("cannot write", target_, errno);
    if (!synced) throw system_error("cannot write", target_, sync_error);
    completed_ = true;
}

void OutputFile::commit() {
    complete();
    if (in_place_) {
        committed_ = true;
        return;
    }
    if (::rename(writing_path_.c_str(), final_path_.c_str()) != 0) throw system_error("cannot write", target_, errno);
    committed_ = true;
    sync_folder(folder_of(final_path_));
}

void write_file(const fs::path& path, std::string_view data) {
    OutputFile file(path);
    file.write(data);
    file.commit();
}

}  // namespace base
