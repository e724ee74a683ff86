/*
 * Builds the text lines for a frame from the animation state and paints them in white onto the
 * canvas.
 */
#include "renderer/captions.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>

namespace renderer {

std::vector<std::string> caption_lines(const animation_state& state, const animation_inputs& inputs, int k) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", k * 0.04);
    std::vector<std::string> lines{time};
    // The bounds check leaves the time alone on the frame when the index lies past the last label
    // text.
    if (state.replaying && state.gesture_index < inputs.label_texts.size())
        lines.push_back(inputs.label_texts[state.gesture_index]);
    return lines;
}

void draw_caption(cv::Mat& canvas, const std::vector<std::string>& lines) {
    // putText places text by its baseline, so successive lines sit at y = 18, 36 and so on.
    constexpr int left = 6, first_baseline = 18, line_height = 18;
    for (std::size_t i = 0; i < lines.size(); ++i)
        cv::putText(canvas, lines[i], {left, first_baseline + line_height * static_cast<int>(i)},
                    cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
}

}  // namespace renderer
