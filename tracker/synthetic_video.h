#pragma once
// Generated hand videos with a matching skin model, for tests, the demo and
// the benchmark: square skin-coloured hands moving in straight lines over a
// green background, stored losslessly (FFV1 in AVI) so that every decoded
// frame is exactly the frame that was drawn.
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tracker::synthetic {

inline const cv::Scalar skin_bgr(90, 120, 200);
inline const cv::Scalar background_bgr(60, 140, 60);

// A hand's centre in full-frame pixels at frame k: start + k * step.
struct hand_path {
    cv::Point start;
    cv::Point step;
    cv::Point at(int frame) const { return start + step * frame; }
};

struct video_plan {
    cv::Size size{320, 240};
    int frames = 12;
    int hand_side = 40;  // full-frame pixels; 20 in the tracker's half image
    std::vector<hand_path> hands;
};

inline void draw_frame(const video_plan& plan, int frame, cv::Mat& image) {
    image.create(plan.size, CV_8UC3);
    image.setTo(background_bgr);
    for (const hand_path& hand : plan.hands) {
        const cv::Point centre = hand.at(frame);
        const int half = plan.hand_side / 2;
        cv::rectangle(image, cv::Rect(centre.x - half, centre.y - half, plan.hand_side, plan.hand_side),
                      skin_bgr, cv::FILLED);
    }
}

inline void write_video(const std::string& path, const video_plan& plan) {
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25, plan.size);
    if (!writer.isOpened()) throw std::runtime_error(path + ": cannot write FFV1 video");
    cv::Mat image;
    for (int k = 0; k < plan.frames; ++k) {
        draw_frame(plan, k, image);
        writer.write(image);
    }
}

// Channels 1 and 2 of skin_bgr after the tracker's colour conversion, with a
// variance of 16 in each; off-diagonal terms 0.
inline void write_skin_model(const std::string& path) {
    cv::Mat pixel(1, 1, CV_8UC3, skin_bgr), converted;
    cv::cvtColor(pixel, converted, cv::COLOR_RGB2YCrCb);
    const cv::Vec3b c = converted.at<cv::Vec3b>(0, 0);
    const double values[6] = {double(c[1]), double(c[2]), 16, 0, 0, 16};
    std::ofstream out(path, std::ios::binary);
    for (double value : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i) out.put(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    if (!out) throw std::runtime_error(path + ": cannot write skin model");
}

}  // namespace tracker::synthetic
