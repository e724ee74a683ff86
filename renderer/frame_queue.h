#pragma once
// A bounded queue of drawn frames between the drawing thread and the writer.
// The drawer waits while it is full, so drawing runs at most `capacity`
// frames ahead of the encoder and memory stays small.
#include "frame_drawer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace renderer {

struct frame_queue {
    std::size_t capacity = 8;
    std::deque<drawn_frame> frames;
    bool drawing_ended = false;     // no more frames will come
    bool writer_stopped = false;    // nobody takes frames any more
    std::exception_ptr drawing_error;
    std::mutex mutex;
    std::condition_variable changed;
};

// Waits for room; false when the writer has stopped, and the drawer should too.
bool push_frame(frame_queue& queue, drawn_frame frame);

// Waits for the next frame; nothing once drawing has ended and every frame
// has been taken. Rethrows the error that ended drawing, if one did.
std::optional<drawn_frame> pop_frame(frame_queue& queue);

// Called by the drawer as it ends, with the error that ended it or none.
void end_drawing(frame_queue& queue, std::exception_ptr error);

// Called by the writer when it takes no more frames; wakes a waiting drawer.
void stop_writing(frame_queue& queue);

}  // namespace renderer
