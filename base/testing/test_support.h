#pragma once
// What every test suite needs: scratch folders, files in and out, running a
// program as a user would, and the fault conditions the output policy must
// survive (a full disk, a run killed in the middle of a system call).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace base::testing {

namespace fs = std::filesystem;

// A fresh folder of its own for each test, removed afterwards.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag = "toolkit") {
        std::string pattern = (fs::temp_directory_path() / (tag + "-test.XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The names in a folder, hidden ones included, sorted.
inline std::vector<std::string> folder_entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Quotes a word for sh.
inline std::string shell_quote(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    int status = -1;  // exit status, or -1 when killed by a signal
    int signal = 0;   // the signal that ended it, if any
    std::string out;
    std::string err;
};

// Runs the shell command line `command` in `dir`, capturing stdout and stderr
// (kept in files outside `dir`, so that they never show among its entries).
inline RunResult run_shell(const fs::path& dir, const std::string& command, const std::string& stdin_text = "") {
    ScratchDir capture("capture");
    const fs::path in = capture / "stdin", out = capture / "stdout", err = capture / "stderr";
    write_file(in, stdin_text);
    const std::string line = "cd " + shell_quote(dir.string()) + " && { " + command + " ; } <" +
                             shell_quote(in.string()) + " >" + shell_quote(out.string()) + " 2>" +
                             shell_quote(err.string());
    const int raw = std::system(line.c_str());
    RunResult result;
    if (WIFEXITED(raw)) {
        result.status = WEXITSTATUS(raw);
        if (result.status > 128) result.signal = result.status - 128;  // reported by the shell
    } else if (WIFSIGNALED(raw)) {
        result.signal = WTERMSIG(raw);
    }
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

// Runs `program` with arguments (each quoted) in `dir`.
inline RunResult run(const fs::path& dir, const std::string& program, const std::vector<std::string>& args = {},
                     const std::string& stdin_text = "") {
    std::string command = shell_quote(program);
    for (const auto& a : args) {
        command += ' ';
        command += shell_quote(a);
    }
    return run_shell(dir, command, stdin_text);
}

// The words that make a shell command line run under kill_at, which kills the
// program by SIGKILL as it enters the `nth` call of `syscall` (for example
// "rename", or "write" with n = 2), before the call does anything, and stops
// the program only at that call. The run's signal is then 9.
inline std::string killed_at(const std::string& syscall, int nth) {
    return shell_quote(KILL_AT_PATH) + " " + syscall + " " + std::to_string(nth) + " ";
}

// A small tmpfs mounted on a folder for the life of the object, to fill a disk
// on purpose. mounted() is false where mounting is not allowed (not root, no
// CAP_SYS_ADMIN); tests then skip.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) : dir_("disk") {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return dir_.path(); }
    // Fills the disk with a file "filler" until about `left` bytes are free;
    // with 0, to its last byte.
    void fill(std::size_t left = 0) const {
        struct statvfs info {};
        if (::statvfs(dir_.path().c_str(), &info) != 0) throw std::runtime_error("cannot measure " + path().string());
        const std::size_t free = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
        if (free <= left) throw std::runtime_error("the disk has less than the space to leave");
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        filler << std::string(free - left, 'f');
        const std::string block(4096, 'f');
        while (left == 0 && filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
        }
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    ScratchDir dir_;
    bool mounted_ = false;
};

}  // namespace base::testing
