/*
 * Passes frames from the drawing thread to the writing thread, and used images back. One mutex
 * guards all the shared state, and one condition variable serves both the wait for room and the
 * wait for a frame. Either side can end the exchange, through end_drawing or stop_writing.
 */
#include "renderer/frame_queue.h"

#include <utility>

namespace renderer {

bool push_frame(frame_queue& queue, drawn_frame frame) {
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&] { return queue.frames.size() < queue.capacity || queue.writer_stopped; });
    // Tested before the push, so a stopped writer gets no frame even when there is room.
    if (queue.writer_stopped) return false;
    queue.frames.push_back(std::move(frame));
    queue.changed.notify_all();
    return true;
}

std::optional<drawn_frame> pop_frame(frame_queue& queue) {
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&] { return !queue.frames.empty() || queue.drawing_ended; });
    // Queued frames are handed out first; an error from drawing surfaces once the queue is empty.
    if (queue.frames.empty()) {
        if (queue.drawing_error) std::rethrow_exception(queue.drawing_error);
        return std::nullopt;
    }
    drawn_frame frame = std::move(queue.frames.front());
    queue.frames.pop_front();
    queue.changed.notify_all();
    return frame;
}

void end_drawing(frame_queue& queue, std::exception_ptr error) {
    const std::lock_guard lock(queue.mutex);
    queue.drawing_ended = true;
    queue.drawing_error = std::move(error);
    queue.changed.notify_all();
}

void return_image(frame_queue& queue, cv::Mat image) {
    const std::lock_guard lock(queue.mutex);
    // No notification is needed, since take_spare_image returns at once instead of waiting.
    queue.spare_images.push_back(std::move(image));
}

cv::Mat take_spare_image(frame_queue& queue) {
    const std::lock_guard lock(queue.mutex);
    if (queue.spare_images.empty()) return {};
    cv::Mat image = std::move(queue.spare_images.back());
    queue.spare_images.pop_back();
    return image;
}

void stop_writing(frame_queue& queue) {
    const std::lock_guard lock(queue.mutex);
    queue.writer_stopped = true;
    queue.changed.notify_all();
}

}  // namespace renderer
