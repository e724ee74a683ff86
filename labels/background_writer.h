#pragma once
// Writes a new output file on a thread of its own, block by block, so that
// filtering goes on while the kernel copies the bytes and the disk takes
// them. Each block is handed to the disk as soon as it is written, and every
// few megabytes a third thread syncs the file: the disk's cache is then
// emptied while the rest is filtered, and the final sync of commit() has
// little left to do. Syncing has a thread of its own because a sync also
// waits for whatever else the disk's cache holds (tens of milliseconds after
// another program has written a big file), and writing must not wait for it.
//
// Only for an output written through a temporary file (not in place): the
// writer owns `file` between construction and finish() (or destruction), and
// the caller touches it again only afterwards, to commit it. A sync still
// under way then goes on beside the commit, which waits for the disk anyway;
// the destructor waits for it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/output_file.h"

namespace labels {

class BackgroundWriter {
public:
    explicit BackgroundWriter(base::OutputFile& file);
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Stops the threads; blocks not written yet are dropped (the run failed,
    // and the temporary file goes with the OutputFile).
    ~BackgroundWriter();

    // Text is appended here; flush_if_full() hands it over in big blocks.
    std::string& buffer() noexcept { return filling_; }
    void flush_if_full() {
        if (filling_.size() >= block_size) hand_over();
    }
    // Writes what is left and waits for every write (not for a sync under
    // way); throws the first write error (base::file_error naming the file).
    void finish();

    static constexpr std::size_t block_size = std::size_t{256} << 10;

private:
    static constexpr std::size_t blocks_in_flight = 4;
    static constexpr std::size_t sync_every = std::size_t{8} << 20;

    void hand_over();
    void write_blocks();
    void sync_now_and_then();
    void stop() noexcept;

    base::OutputFile& file_;
    int writeback_ = -1;  // the temporary file again, for the disk hints only
    std::string filling_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> full_;    // waiting to be written, oldest first
    std::vector<std::string> spare_;  // written, emptied, for reuse
    std::size_t written_ = 0;  // bytes written so far
    bool closing_ = false;
    bool writing_done_ = false;
    std::exception_ptr error_;
    std::thread writer_;
    std::thread syncer_;
};

}  // namespace labels
