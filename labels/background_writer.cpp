#include "labels/background_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace labels {

BackgroundWriter::BackgroundWriter(base::OutputFile& file) : file_(file) {
    writeback_ = ::open(file_.writing_path().c_str(), O_WRONLY | O_CLOEXEC);
    filling_.reserve(block_size + block_size / 8);
    thread_ = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter() {
    stop();
    if (writeback_ >= 0) ::close(writeback_);
}

void BackgroundWriter::stop() noexcept {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        full_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::hand_over() {
    std::unique_lock lock(mutex_);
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
    thread_.join();
    if (error_) std::rethrow_exception(error_);
}

// Hints only: without them the final sync does the same work, later.
void BackgroundWriter::hint_written(std::size_t size) noexcept {
    if (writeback_ < 0) return;
    ::sync_file_range(writeback_, static_cast<off_t>(written_), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    written_ += size;
    if (written_ - synced_ >= sync_every) {
        ::fdatasync(writeback_);
        synced_ = written_;
    }
}

void BackgroundWriter::run() {
    for (;;) {
        std::string block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !full_.empty() || closing_; });
            if (full_.empty()) return;
            block = std::move(full_.front());
            full_.pop_front();
        }
        try {
            file_.write(block);
        } catch (...) {
            std::lock_guard lock(mutex_);
            error_ = std::current_exception();
            full_.clear();
            changed_.notify_all();
            return;
        }
        hint_written(block.size());
        block.clear();
        {
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(block));
        }
        changed_.notify_all();
    }
}

}  // namespace labels
