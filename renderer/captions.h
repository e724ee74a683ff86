#pragma once
// Captions (--captions): the time of the frame and the label whose gesture
// the hands replay, in the top-left corner, over the figure.
#include "renderer/animation.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace renderer {

// "12.40 s" for frame 310, then the label replayed on frame k, if any.
std::vector<std::string> caption_lines(const animation_state& state, const animation_inputs& inputs, int k);

// Writes the lines one under the other from the top-left corner.
void draw_caption(cv::Mat& canvas, const std::vector<std::string>& lines);

}  // namespace renderer
