#pragma once
// The journal of an operator session: one line per event, in a file that
// only ever grows and that no run overwrites.
//
// An operator's own event is on disk before the program acts on it, so no
// click is lost when the run is killed or the machine stops. Events replayed
// from a file already exist elsewhere; they are kept in memory and written
// out at every key (the end of a frame, in lumeo), so that a killed replay
// leaves in the journal what it replayed, and synced once a block has gone
// out, so that a long replay costs no sync per frame. All are on disk before
// the first live event is waited for.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

class journal {
public:
    journal() = default;
    journal(const journal&) = delete;
    journal& operator=(const journal&) = delete;
    // Writes what is held back (errors are lost here; close() reports them).
    ~journal();

    // Creates `path`, which must not exist yet: an existing file may hold an
    // earlier session. A FIFO or a character device is written in place.
    void create(const std::filesystem::path& path);
    // Creates a new file PREFIX-YYYYMMDD-HHMMSS.events in `folder`, `when` in
    // local time, or PREFIX-YYYYMMDD-HHMMSS-2.events and so on when the name
    // is taken, so that runs started in the same second never share one.
    void create_dated(const std::filesystem::path& folder, std::string_view prefix, std::time_t when);

    bool is_open() const noexcept { return fd_ >= 0; }
    const std::filesystem::path& path() const noexcept { return path_; }

    // A line written and synced before returning.
    void append_now(std::string_view line);
    // A line held in memory until a block is full or flush() is called.
    void append_later(std::string_view line);
    // Writes what is held to the file, where a killed run leaves it; syncs
    // only once a block has been written since the last sync.
    void write_held_lines();
    // Writes and syncs what is held.
    void flush();
    // flush(), then closes the file.
    void close();

private:
    void open_descriptor(int fd, const std::filesystem::path& path, bool regular);
    void write_out(std::string_view data);
    void write_held();
    void sync();

    std::filesystem::path path_;
    int fd_ = -1;
    bool regular_ = true;  // FIFOs and devices are not synced
    std::size_t unsynced_ = 0;  // bytes written since the last sync
    std::string held_;
};

}  // namespace ui
