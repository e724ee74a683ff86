/*
 * Passes blocks of text from the caller's thread to a writer thread, while another thread syncs
 * the file as it grows. The caller alone touches filling_; a full block goes through full_ to the
 * writer and comes back emptied through spare_, so its memory is used again. One mutex guards the
 * queues and flags, and one condition variable serves every wait, hence notify_all. A write error
 * is kept in error_ and rethrown on the caller's thread.
 */
#include "labels/background_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace labels {

BackgroundWriter::BackgroundWriter(base::OutputFile& file) : file_(file) {
    writeback_ = ::open(file_.writing_path().c_str(), O_WRONLY | O_CLOEXEC);
    // The size is tested only after an append, so a block can pass 256 KB; 288 KB of room lets it
    // do so without reallocating.
    filling_.reserve(block_size + block_size / 8);
    writer_ = std::thread([this] { write_blocks(); });
    if (writeback_ >= 0) syncer_ = std::thread([this] { sync_now_and_then(); });
}

BackgroundWriter::~BackgroundWriter() {
    stop();
    if (writeback_ >= 0) ::close(writeback_);
}

// The writer quits only when closing_ is set and full_ is empty, so emptying the queue here leaves
// it at most the block in hand. After finish() the writer is no longer joinable, hence the tests.
void BackgroundWriter::stop() noexcept {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        full_.clear();
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (syncer_.joinable()) syncer_.join();
}

void BackgroundWriter::hand_over() {
    std::unique_lock lock(mutex_);
    // At most four blocks wait, so a slow disk holds the caller back here. After an error the
    // writer has left and nothing would take another block.
    changed_.wait(lock, [&] { return full_.size() < blocks_in_flight || error_; });
    if (error_) std::rethrow_exception(error_);
    full_.push_back(std::move(filling_));
    if (spare_.empty()) {
        filling_ = std::string();
        filling_.reserve(block_size + block_size / 8);
    } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::finish() {
    if (!filling_.empty()) hand_over();
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    writer_.join();
    if (error_) std::rethrow_exception(error_);
}

void BackgroundWriter::write_blocks() {
    for (;;) {
        std::string block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !full_.empty() || closing_; });
            if (full_.empty()) {
                writing_done_ = true;
                changed_.notify_all();
                return;
            }
            block = std::move(full_.front());
            full_.pop_front();
        }
        try {
            file_.write(block);
        } catch (...) {
            std::lock_guard lock(mutex_);
            error_ = std::current_exception();
            full_.clear();
            writing_done_ = true;
            changed_.notify_all();
            return;
        }
        // A hint only: without it the syncs do the same work, later.
        if (writeback_ >= 0)
            ::sync_file_range(writeback_, static_cast<off_t>(written_), static_cast<off_t>(block.size()),
                              SYNC_FILE_RANGE_WRITE);
        const std::size_t size = block.size();
        block.clear();
        {
            std::lock_guard lock(mutex_);
            written_ += size;
            spare_.push_back(std::move(block));
        }
        changed_.notify_all();
    }
}

// Syncs whenever another few megabytes have been written, until writing ends
// (commit() makes the final sync). Errors are left for that sync to report.
void BackgroundWriter::sync_now_and_then() {
    std::size_t synced = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return written_ - synced >= sync_every || writing_done_ || closing_; });
            if (writing_done_ || closing_) return;
            // Noted before the sync, so bytes written meanwhile count towards the next one: woken
            // at 9 MB, it waits for 17 MB.
            synced = written_;
        }
        ::fdatasync(writeback_);
    }
}

}  // namespace labels
