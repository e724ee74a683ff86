/*
 * Callers declare every input and output in a file_roles, then refuse_overlaps reduces each name
 * to a key string and looks for equal keys. Keys come from the file system as it stands at the
 * call, so the check belongs before the first output is opened.
 */
#include "base/file_roles.h"

#include "base/messages.h"
#include "base/output_file.h"  // follow_links

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <unordered_map>

namespace base {
namespace {

namespace fs = std::filesystem;

enum class direction { in, out };

// One string per file: "inode DEV:INO" for an existing regular file, "path
// P" for a name not created yet; empty for what writing cannot replace.
std::string file_key(const fs::path& path, direction way) {
    struct stat info {};
    // stat() follows symbolic links, so a link and its target get the same key, as do two hard
    // links. For "-" the direction decides which standard descriptor is examined.
    const bool exists = path == "-" ? ::fstat(way == direction::in ? STDIN_FILENO : STDOUT_FILENO, &info) == 0
                                    : ::stat(path.c_str(), &info) == 0;
    if (exists) {
        if (!S_ISREG(info.st_mode)) return {};
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    if (path == "-") return {};
    const fs::path followed = follow_links(path);
    std::error_code error;
    // Resolves the part of the path that exists and normalizes the rest. In /data, a directory
    // reached through no link, "out.txt" and "./out.txt" both become "path /data/out.txt".
    fs::path resolved = fs::weakly_canonical(fs::absolute(followed, error), error);
    // If resolving fails, the key falls back to a purely textual clean-up of the absolute path.
    if (error) resolved = fs::absolute(followed, error).lexically_normal();
    return "path " + resolved.string();
}

// Standard output, and what leads to it (/dev/stdout, /proc/self/fd/1), is
// written in place by the output writer: it cannot be replaced whole.
bool written_in_place(const fs::path& path) {
    if (path == "-") return true;
    const std::string followed = follow_links(path).lexically_normal().string();
    return followed.starts_with("/proc/") || followed.starts_with("/dev/fd/");
}

std::string shown(const declared_file& file, direction way) {
    if (!file.shown.empty()) return file.shown;
    if (file.path == "-") return way == direction::in ? "standard input" : "standard output";
    return printable(file.path.string());
}

declared_file& add(std::vector<declared_file>& list, std::string role, fs::path path) {
    // The name shown and the replaceable mark start at their defaults; callers set them through
    // the returned reference.
    list.push_back({std::move(role), std::move(path), {}, false});
    return list.back();
}

}  // namespace

declared_file& add_input(file_roles& files, std::string role, fs::path path) {
    return add(files.inputs, std::move(role), std::move(path));
}

declared_file& add_output(file_roles& files, std::string role, fs::path path) {
    return add(files.outputs, std::move(role), std::move(path));
}

void refuse_overlaps(const file_roles& files) {
    // A multimap, because two inputs may be the same file under different roles. The stored
    // pointers lead into files.inputs, which does not change during the check.
    std::unordered_multimap<std::string, const declared_file*> inputs;
    for (const declared_file& in : files.inputs)
        if (std::string key = file_key(in.path, direction::in); !key.empty()) inputs.emplace(std::move(key), &in);
    std::unordered_map<std::string, const declared_file*> outputs;
    for (const declared_file& out : files.outputs) {
        const std::string key = file_key(out.path, direction::out);
        if (key.empty()) continue;
        const std::string head = out.role + " " + shown(out, direction::out);
        const declared_file* reached = nullptr;  // the first declared of the inputs it is
        const auto [first, last] = inputs.equal_range(key);
        for (auto it = first; it != last; ++it) {
            // A replaceable input does not block an output that is replaced whole, but another
            // input with the same key still can.
            if (it->second->replaceable && !written_in_place(out.path)) continue;
            // The map promises no declaration order among equal keys. All pointers lead into one
            // vector, so the lowest address is the input declared first.
            if (reached == nullptr || it->second < reached) reached = it->second;
        }
        if (reached != nullptr)
            throw overlap_error(head + " is the " + reached->role + " " + shown(*reached, direction::in) +
                             "; nothing written");
        // emplace() leaves an existing entry alone, so on a clash `earlier` holds the output
        // declared first.
        const auto [earlier, fresh] = outputs.emplace(key, &out);
        if (!fresh)
            throw overlap_error(head + " is also the " + earlier->second->role + " " +
                             shown(*earlier->second, direction::out) + "; nothing written");
    }
}

bool reach_same_file(const fs::path& a, const fs::path& b) {
    // An empty key matches nothing, so two names of one FIFO are not reported as the same file.
    const std::string key = file_key(a, direction::in);
    return !key.empty() && key == file_key(b, direction::in);
}

}  // namespace base
