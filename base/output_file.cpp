#include "base/output_file.h"

#include "base/messages.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

// Freeing the blocks of a big file takes time: on a file system mounted with
// `discard` the rename that drops a 40 MB file's last link waits about 15 ms
// for the disk. The replaced file is therefore held open across the rename
// and its last reference handed to a short-lived helper process, in which the
// kernel frees it. The helper shares our memory (nothing is copied, unlike a
// fork, which on large processes costs milliseconds plus a fault on every
// page written afterwards) and is a grandchild, so it is never our zombie.
// It closes every other descriptor first, so that nobody reading our output
// until end of file waits for it. The file has no name by then: a killed
// helper just drops the last reference.
constexpr blkcnt_t deferred_release_blocks = (off_t{1} << 20) / 512;

// The file that renaming onto `path` will unlink, held by a descriptor, when
// freeing it is worth a helper; -1 otherwise. O_PATH needs no read permission.
int hold_replaced_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        info.st_blocks < deferred_release_blocks) {
        ::close(fd);
        return -1;
    }
    return fd;
}

#if defined(__x86_64__) && defined(__linux__)
// The helper runs on our memory with our thread's TLS, so it must not touch
// errno or anything else of the C library: system calls made directly.
[[gnu::always_inline]] inline long raw_syscall(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
    long result;
    register long r10 asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

// The helper's stack is the mapping it unmaps, so nothing may touch memory
// between the unmapping and the exit.
[[noreturn, gnu::always_inline]] inline void unmap_and_exit(void* base, std::size_t size) {
    asm volatile(
        "syscall\n\t"
        "xor %%edi, %%edi\n\t"
        "mov %[exit], %%eax\n\t"
        "syscall"
        :
        : "a"(SYS_munmap), "D"(base), "S"(size), [exit] "i"(SYS_exit)
        : "rcx", "r11", "memory");
    __builtin_unreachable();
}

// One mapping holds this record and the stacks of the child and the helper;
// once the helper runs, it is the helper's, and it unmaps it at its end.
struct Handover {
    int fd;
    std::atomic<pid_t> child_tid;  // cleared by the kernel when the child exits
};

// The child's exit status when it could not start the helper.
constexpr int no_helper = 1;
constexpr std::size_t handover_size = 64 * 1024;

// The helper: waits until the child has taken the descriptor out of our
// table, so that its own copy is the last reference, then drops it.
__attribute__((no_sanitize("address", "undefined"))) int helper_main(void* arg) {
    Handover* h = static_cast<Handover*>(arg);
    if (h->fd > 0) raw_syscall(SYS_close_range, 0, h->fd - 1, 0);
    raw_syscall(SYS_close_range, h->fd + 1, ~0U, 0);
    for (pid_t tid; (tid = h->child_tid.load()) != 0;)
        raw_syscall(SYS_futex, reinterpret_cast<long>(&h->child_tid), FUTEX_WAIT, tid, 0);
    raw_syscall(SYS_close, h->fd);
    unmap_and_exit(h, handover_size);
}

// The child shares our descriptor table and runs while we wait for it: it
// starts the helper, which gets a copy of the table, then closes the
// descriptor in ours and exits. Its exit status tells us which happened:
// by then the helper may have unmapped the record.
__attribute__((no_sanitize("address", "undefined"))) int child_main(void* arg) {
    Handover* h = static_cast<Handover*>(arg);
    char* const base = reinterpret_cast<char*>(h);
    const int fd = h->fd;
    if (::clone(helper_main, base + handover_size, CLONE_VM | SIGCHLD, h) <= 0) raw_syscall(SYS_exit_group, no_helper);
    raw_syscall(SYS_close, fd);
    raw_syscall(SYS_exit_group, 0);
    return 0;
}

// Whether a child of ours stays until we reap it: not when SIGCHLD is
// ignored, and then we could not learn how the hand-over went.
bool children_are_reaped_by_us() {
    struct sigaction action {};
    if (::sigaction(SIGCHLD, nullptr, &action) != 0) return false;
    return action.sa_handler != SIG_IGN && (action.sa_flags & SA_NOCLDWAIT) == 0;
}

// Whether the helper took `fd` over; if not, the caller still owns it.
// Whether the kernel has close_range (Linux 5.9 on): without it the helper
// would hold our other descriptors, pipes to our caller among them, until
// the file is freed. An empty range is refused by a kernel that has it.
bool kernel_has_close_range() {
    static const bool has = ::syscall(SYS_close_range, 1U, 0U, 0) == 0 || errno != ENOSYS;
    return has;
}

bool hand_to_helper(int fd) {
    if (::getpid() == 1) return false;  // orphans would become our own zombies
    if (!children_are_reaped_by_us() || !kernel_has_close_range()) return false;
    void* const m = ::mmap(nullptr, handover_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                           -1, 0);
    if (m == MAP_FAILED) return false;
    Handover* const h = new (m) Handover{fd, {-1}};
    char* const child_stack = static_cast<char*>(m) + handover_size / 2;
    // No signal handler may run on these stacks.
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int flags = CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_CHILD_CLEARTID | SIGCHLD;
    const pid_t child = ::clone(child_main, child_stack, flags, h, nullptr, nullptr, &h->child_tid);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (child < 0) {
        ::munmap(m, handover_size);
        return false;
    }
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // Only a child that says so started no helper: then the mapping and the
    // descriptor are still ours. In any other case (the child killed, or
    // reaped by another thread) they are left alone, at worst held to our end.
    if (reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == no_helper) {
        ::munmap(m, handover_size);
        return false;
    }
    return true;
}
#else
bool hand_to_helper(int) { return false; }
#endif

// Drops the replaced file, in a helper when one can be had.
void release_replaced_file(int fd) {
    if (fd < 0) return;
    const int saved = errno;
    if (!hand_to_helper(fd)) ::close(fd);
    errno = saved;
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
    leaf += final_path.filename().string();
    return folder_of(final_path) / leaf;
}

void remove_stale_temporaries(const fs::path& final_path) {
    const std::string leaf = final_path.filename().string();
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
    written_ = written_ || !data.empty();
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(fd_, data.data() + written, data.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw system_error("cannot write", target_, errno);
        }
        written += static_cast<std::size_t>(put);
    }
}

void OutputFile::restart() {
    buffer_.clear();
    if (fd_ < 0) throw file_error("cannot write " + target_.string() + ": the file was handed to another writer");
    if (!written_) return;
    if (in_place_) throw file_error("cannot write " + target_.string() + " anew: part of it has gone out");
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) throw system_error("cannot write", target_, errno);
    written_ = false;
}

void OutputFile::release_descriptor() {
    flush();
    if (fd_ >= 0 && owns_fd_) ::close(fd_);
    fd_ = -1;
}

void OutputFile::commit() {
    flush();
    if (in_place_) {
        committed_ = true;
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
    const int replaced = hold_replaced_file(final_path_);
    if (::rename(writing_path_.c_str(), final_path_.c_str()) != 0) {
        const int rename_error = errno;
        if (replaced >= 0) ::close(replaced);
        throw system_error("cannot write", target_, rename_error);
    }
    committed_ = true;
    sync_folder(folder_of(final_path_));
    release_replaced_file(replaced);
}

void write_file(const fs::path& path, std::string_view data) {
    OutputFile file(path);
    file.write(data);
    file.commit();
}

}  // namespace base
