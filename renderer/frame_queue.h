#pragma once
// A bounded queue of drawn frames between the drawing thread and the writer.
// The drawer waits while it is full, so drawing runs at most `capacity`
// frames ahead of the encoder and memory stays small. Images the writer is
// done with go back to the drawer, so that drawing reuses warm memory.
#include "renderer/frame_drawer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace renderer {

struct frame_queue {
    std::size_t capacity = 8;
    std::deque<drawn_frame> frames;
    bool drawing_ended = false;     // no more frames will come
    bool writer_stopped = false;    // nobody takes frames any more
    std::exception_ptr drawing_error;
    std::vector<cv::Mat> spare_images;  // used by no frame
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

// The writer hands back an image that no frame it has yet to take uses.
void return_image(frame_queue& queue, cv::Mat image);

// An image handed back, or an empty one when there is none.
cv::Mat take_spare_image(frame_queue& queue);

// Called by the writer when it takes no more frames; wakes a waiting drawer.
void stop_writing(frame_queue& queue);

}  // namespace renderer
