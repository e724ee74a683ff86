#include "renderer/figure.h"

#include <opencv2/imgproc.hpp>

namespace renderer {

namespace {

const cv::Scalar bone_colour(255, 255, 255, 0);
const cv::Scalar flesh_colour(83, 93, 157, 0);
constexpr int filled = -1;

// OpenCV fills a thick line over its whole height, off the image too, so a
// hand sent a billion pixels away by a trajectory would cost seconds a frame.
// A line reaching beyond this margin is cut at it first; that changes nothing
// on the canvas but the rounding of a far end point.
constexpr int far_margin = 4096;

void draw_bone_line(cv::Mat& canvas, cv::Point p1, cv::Point p2) {
    const cv::Rect reach(-far_margin, -far_margin, canvas.cols + 2 * far_margin, canvas.rows + 2 * far_margin);
    if (!reach.contains(p1) || !reach.contains(p2)) {
        if (!cv::clipLine(reach, p1, p2)) return;
    }
    cv::line(canvas, p1, p2, bone_colour, 5, cv::LINE_AA, 0);
}

void draw_bone(cv::Mat& canvas, cv::Point p1, cv::Point p2) {
    cv::circle(canvas, p1, 5, bone_colour, filled, cv::LINE_AA, 0);
    draw_bone_line(canvas, p1, p2);
    cv::circle(canvas, p2, 5, bone_colour, filled, cv::LINE_AA, 0);
}

void draw_skeleton(cv::Mat& canvas, const figure& f) {
    const cv::Point neck = neck_of(f);
    draw_bone(canvas, f.shoulder_left, f.elbow_left);
    draw_bone(canvas, f.elbow_left, f.hand_left);
    draw_bone(canvas, f.shoulder_left, f.shoulder_right);
    draw_bone(canvas, f.shoulder_right, f.elbow_right);
    draw_bone(canvas, f.elbow_right, f.hand_right);
    draw_bone(canvas, f.head, neck);
    draw_bone(canvas, f.hip, neck);
}

void draw_disc(cv::Mat& canvas, cv::Point centre, cv::Size axes) {
    cv::ellipse(canvas, centre, axes, 0, 0, 360, flesh_colour, filled, cv::LINE_AA, 0);
}

}  // namespace

cv::Point neck_of(const figure& f) {
    return {(f.shoulder_left.x + f.shoulder_right.x) / 2, (f.shoulder_left.y + f.shoulder_right.y) / 2};
}

cv::Mat make_canvas() {
    return cv::Mat(canvas_height, canvas_width, CV_8UC3, cv::Scalar::all(0));
}

void draw_figure(cv::Mat& canvas, const figure& f) {
    canvas.setTo(cv::Scalar::all(0));
    draw_skeleton(canvas, f);
    draw_disc(canvas, f.head, {20, 27});
    draw_disc(canvas, f.hand_left, {15, 15});
    draw_disc(canvas, f.hand_right, {15, 15});
}

}  // namespace renderer
