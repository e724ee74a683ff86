#pragma once
// The stick figure: white bones with white dots at their ends on black, a
// flesh-coloured oval head and a flesh-coloured disc per hand. Left and right
// mean the sides of the image.
#include <opencv2/core.hpp>

namespace renderer {

inline constexpr int canvas_width = 360;
inline constexpr int canvas_height = 288;

struct figure {
    cv::Point head{180, 100};
    cv::Point shoulder_left{139, 143};
    cv::Point elbow_left{115, 205};
    cv::Point hand_left{146, 262};
    cv::Point shoulder_right{218, 138};
    cv::Point elbow_right{248, 206};
    cv::Point hand_right{196, 250};
    cv::Point hip{178, 216};

    bool operator==(const figure&) const = default;
};

// Where the moving joints go back to: their places in the rest pose.
inline const int head_rest_y = figure{}.head.y;
inline const cv::Point hand_left_rest = figure{}.hand_left;
inline const cv::Point hand_right_rest = figure{}.hand_right;

// Midpoint of the shoulders, truncated.
cv::Point neck_of(const figure& f);

// A black 360 x 288 BGR image.
cv::Mat make_canvas();

// Clears the canvas and draws the figure: skeleton, head, hands, in that order.
void draw_figure(cv::Mat& canvas, const figure& f);

}  // namespace renderer
