#pragma once
#include "animation.h"
#include "progress_bar.h"
#include "video_file.h"

#include <ostream>

namespace renderer {

// The frame loop: for every frame, apply the animation rules, print the time
// of a head movement that starts, draw the figure and encode it.
void render_frames(const animation_inputs& inputs, animation_state& state, cv::Mat& canvas, video_file& video,
                   std::ostream& console, progress_bar& progress);

// "%f" of the moment frame k shows, k * 0.04 seconds.
std::string frame_time_text(int k);

}  // namespace renderer
