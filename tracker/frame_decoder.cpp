/*
 * Decodes on a worker thread into a bounded queue that take() empties from the front. One lock
 * guards the queue, the spare images and the flags, and both sides wait on the same condition
 * variable. Images circulate: taken frames return through take() and are decoded into again.
 */
#include "tracker/frame_decoder.h"

#include "tracker/frame.h"

namespace tracker {
namespace {

void decode_frames(frame_decoder& d) {
    for (;;) {
        cv::Mat prepared;  // a frame the taker has given back, or a new one
        {
            std::unique_lock hold(d.lock);
            d.changed.wait(hold, [&] { return d.stopping || d.ready.size() < d.depth; });
            if (d.stopping) return;
            if (!d.spare.empty()) {
                prepared = std::move(d.spare.back());
                d.spare.pop_back();
            }
        }
        bool ended = false;
        std::exception_ptr error;
        // Decoding runs without the lock, so take() can hand out ready frames meanwhile.
        try {
            ended = !d.capture.read(prepared) || prepared.empty();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard hold(d.lock);
        if (error || ended) {
            d.error = error;
            d.ended = true;
            d.changed.notify_all();
            return;
        }
        d.ready.push_back(std::move(prepared));
        d.changed.notify_all();
    }
}

}  // namespace

// The thread is the last member declared, so all it uses exists before it starts.
frame_decoder::frame_decoder(cv::VideoCapture& capture, std::size_t depth)
    : capture(capture), depth(depth), thread([this] { decode_frames(*this); }) {}

frame_decoder::~frame_decoder() {
    {
        std::lock_guard hold(lock);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

bool frame_decoder::take(cv::Mat& frame) {
    std::unique_lock hold(lock);
    changed.wait(hold, [&] { return !ready.empty() || ended; });
    // Frames decoded before the end or an error are handed out first.
    if (ready.empty()) {
        if (error) std::rethrow_exception(error);
        return false;
    }
    if (!frame.empty() && spare.size() < depth) spare.push_back(std::move(frame));
    frame = std::move(ready.front());
    ready.pop_front();
    changed.notify_all();
    return true;
}

}  // namespace tracker
