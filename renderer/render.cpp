#include "renderer/render.h"

#include "renderer/frame_drawer.h"
#include "renderer/frame_queue.h"

#include <cstdio>
#include <exception>
#include <thread>

namespace renderer {

namespace {

// What the writer does with each drawn frame, in frame order: the console
// line first, so that it comes out as in the plain loop.
void write_drawn_frame(const drawn_frame& frame, int k, video_file& video, std::ostream& console,
                       progress_bar& progress) {
    if (frame.head_movement_starts) {
        clear_progress(progress);
        console << frame_time_text(k) << '\n';
        if (progress.enabled) console.flush();
    }
    write_frame(video, frame.image);
    show_progress(progress, k + 1);
}

void draw_all_frames(const animation_inputs& inputs, const render_settings& settings, frame_queue& queue) {
    std::exception_ptr error;
    try {
        frame_drawer drawer = make_frame_drawer(inputs, settings.captions, [&queue] { return take_spare_image(queue); });
        for (int k = 0; k < settings.frames; ++k)
            if (!push_frame(queue, draw_frame(drawer, k))) break;
    } catch (...) {
        error = std::current_exception();
    }
    end_drawing(queue, error);
}

// The drawing thread, stopped and joined however the writer leaves.
struct drawing_thread {
    frame_queue& queue;
    std::thread thread;
    ~drawing_thread() {
        stop_writing(queue);
        thread.join();
    }
};

}  // namespace

std::string frame_time_text(int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", k * 0.04);
    return text;
}

void render_frames(const animation_inputs& inputs, const render_settings& settings, video_file& video,
                   std::ostream& console, progress_bar& progress) {
    frame_drawer drawer = make_frame_drawer(inputs, settings.captions);
    for (int k = 0; k < settings.frames; ++k) write_drawn_frame(draw_frame(drawer, k), k, video, console, progress);
    end_progress(progress);
}

void render_frames_overlapped(const animation_inputs& inputs, const render_settings& settings, video_file& video,
                              std::ostream& console, progress_bar& progress) {
    frame_queue queue;
    const drawing_thread drawing{queue, std::thread(draw_all_frames, std::cref(inputs), std::cref(settings),
                                                    std::ref(queue))};
    int k = 0;
    cv::Mat previous;  // frames in a row that look alike share one image
    while (std::optional<drawn_frame> frame = pop_frame(queue)) {
        write_drawn_frame(*frame, k++, video, console, progress);
        // Frames come in order, so an image that a frame no longer shows is
        // used by no frame still to come.
        if (!previous.empty() && previous.data != frame->image.data) return_image(queue, std::move(previous));
        previous = std::move(frame->image);
    }
    end_progress(progress);
}

}  // namespace renderer
