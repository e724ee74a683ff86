#pragma once
// The frame loop: for every frame, apply the animation rules, print the time
// of a head movement that starts, draw the figure and encode it. Two
// versions write the same video byte for byte: the plain one on one thread,
// and the overlapped one, which draws on a thread of its own while the
// calling thread encodes, so a run takes little more than the encoding.
#include "renderer/animation.h"
#include "renderer/progress_bar.h"
#include "renderer/video_file.h"

#include <ostream>
#include <string>

namespace renderer {

struct render_settings {
    int frames = frame_count;
    bool captions = false;
};

void render_frames(const animation_inputs& inputs, const render_settings& settings, video_file& video,
                   std::ostream& console, progress_bar& progress);

void render_frames_overlapped(const animation_inputs& inputs, const render_settings& settings, video_file& video,
                              std::ostream& console, progress_bar& progress);

// "%f" of the moment frame k shows, k * 0.04 seconds.
std::string frame_time_text(int k);

}  // namespace renderer
