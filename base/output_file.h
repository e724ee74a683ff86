#pragma once
// The one way the toolkit writes an output file.
//
// A regular file (or a name that does not exist yet) is replaced only by a
// complete new one: the new content goes to a hidden temporary file beside
// it, is flushed to disk and renamed over it by commit(). A symbolic link is
// followed and its final target replaced that way; the link stays. A FIFO, a
// character device or "-" (standard output) is written in place as the data
// comes. A folder is refused. Without commit() (an error, an exception, a
// killed run) the earlier file stays as it was; the temporary file of a run
// that was killed is removed by the next writer of the same output. The
// outputs of one run are replaced together through base::OutputSet.
//
// Errors are base::file_error naming the file and the system's reason;
// "standard output is closed" for "-" (or /dev/stdout) when the program
// started without it (base::standard_output_closed).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/messages.h"  // file_error

namespace base {

class OutputFile {
public:
    explicit OutputFile(std::filesystem::path target);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless commit() has succeeded.
    ~OutputFile();

    // Text is appended to buffer() and written out in big blocks.
    std::string& buffer() noexcept { return buffer_; }
    void flush_if_full() {
        if (buffer_.size() >= block_size) flush();
    }
    // Writes what the buffer holds, then `data` as it is.
    void write(std::string_view data);
    // Writes the buffer out now, so that a reader of a FIFO sees it.
    void flush();
    // Writes what is left, syncs and closes: the new content is whole on
    // disk under the temporary name, and the target is still the earlier one.
    // Written in place, only writes what is left.
    void complete();
    // complete(), then renames over the target.
    void commit();

    // The name the user gave, for messages.
    const std::filesystem::path& target() const noexcept { return target_; }
    // Where the bytes go: the temporary file, or the target itself when it is
    // written in place. For writers that open the file by name themselves
    // (video encoders), after release_descriptor(); the temporary keeps the
    // target's extension, so that such writers pick the same format.
    const std::filesystem::path& writing_path() const noexcept { return writing_path_; }
    bool in_place() const noexcept { return in_place_; }
    // Closes this object's descriptor, so that another writer can own the file
    // at writing_path(); commit() then only syncs and renames it.
    void release_descriptor();

private:
    static constexpr std::size_t block_size = std::size_t{1} << 20;
    void write_all(std::string_view data);

    std::filesystem::path target_;        // as given
    std::filesystem::path final_path_;    // after following links
    std::filesystem::path writing_path_;  // temporary, or final_path_ when in place
    int fd_ = -1;
    bool in_place_ = false;
    bool owns_fd_ = true;  // false for standard output
    bool completed_ = false;
    bool committed_ = false;
    std::string buffer_;
};

// Replaces (or writes in place) `path` with `data`.
void write_file(const std::filesystem::path& path, std::string_view data);

// The file a path names after following symbolic links (the path itself when
// it is none). Links through /proc (as /dev/stdout is) are not followed.
std::filesystem::path follow_links(const std::filesystem::path& path);

// Whether two paths name the same file (device and inode), links followed;
// false when either does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The hidden temporary name a writer of `final_path` uses in process `pid`:
// ".<pid>.<name>" beside it, so the extension stays the target's. A name too
// long for that is cut, with a hash of the whole and its extension kept.
std::filesystem::path temporary_name(const std::filesystem::path& final_path, long pid);

// Removes temporary files of `final_path` left by processes that no longer run.
void remove_stale_temporaries(const std::filesystem::path& final_path);

}  // namespace base
