#include "render.h"

#include <cstdio>
#include <optional>

namespace renderer {

std::string frame_time_text(int k) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", k * 0.04);
    return text;
}

void render_frames(const animation_inputs& inputs, animation_state& state, cv::Mat& canvas, video_file& video,
                   std::ostream& console, progress_bar& progress) {
    // The whole image follows from the pose, so a frame whose pose has not
    // changed reuses the canvas as it is; most frames are at rest.
    std::optional<figure> drawn;
    for (int k = 0; k < frame_count; ++k) {
        if (advance_to_frame(state, inputs, k)) {
            clear_progress(progress);
            console << frame_time_text(k) << '\n';
            if (progress.enabled) console.flush();
        }
        if (drawn != state.pose) {
            draw_figure(canvas, state.pose);
            drawn = state.pose;
        }
        write_frame(video, canvas);
        show_progress(progress, k + 1);
    }
    end_progress(progress);
}

}  // namespace renderer
