#pragma once
// Generated hand videos with a matching skin model, for tests, the demo and
// the benchmark: square skin-coloured hands moving in straight lines over a
// green background, stored losslessly (FFV1 in AVI) so that every decoded
// frame is exactly the frame that was drawn.
#include "tracker/skin.h"

#include "base/messages.h"
#include "base/output_file.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdint>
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
    double fps = 25;
    // Each skin pixel's channels vary by up to this much, the same in every
    // run, so that a skin model can be measured from the hands.
    int skin_noise = 0;
    // Lossless by default; "MJPG" for a video as cameras write it.
    std::string codec = "FFV1";
};

// The sample video of the demo: two hands with a grain of skin texture
// moving on straight lines for 40 frames.
inline video_plan demo_plan() {
    video_plan plan;
    plan.frames = 40;
    plan.hands = {{{80, 140}, {2, -1}}, {{240, 120}, {-2, 2}}};
    plan.skin_noise = 12;
    return plan;
}

// A fixed pseudo-random offset in [-amplitude, amplitude] for a pixel.
inline int grain(int x, int y, int channel, int amplitude) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
}

inline void draw_frame(const video_plan& plan, int frame, cv::Mat& image) {
    image.create(plan.size, CV_8UC3);
    image.setTo(background_bgr);
    for (const hand_path& hand : plan.hands) {
        const cv::Point centre = hand.at(frame);
        const int half = plan.hand_side / 2;
        const cv::Rect square(centre.x - half, centre.y - half, plan.hand_side, plan.hand_side);
        cv::rectangle(image, square, skin_bgr, cv::FILLED);
        if (plan.skin_noise == 0) continue;
        const cv::Rect inside = square & cv::Rect(0, 0, image.cols, image.rows);
        for (int y = inside.y; y < inside.y + inside.height; ++y)
            for (int x = inside.x; x < inside.x + inside.width; ++x) {
                cv::Vec3b& pixel = image.at<cv::Vec3b>(y, x);
                // The grain moves with the hand, as a texture would.
                for (int c = 0; c < 3; ++c)
                    pixel[c] = cv::saturate_cast<unsigned char>(
                        skin_bgr[c] + grain(x - square.x, y - square.y, c, plan.skin_noise));
            }
    }
}

// Writes the video through the output policy. OpenCV's writer does not
// report a failed write, so the finished file counts only once decoding it
// gives back every frame.
inline void write_video(const std::string& path, const video_plan& plan) {
    base::OutputFile file(path);
    file.release_descriptor();
    const std::string temporary = file.writing_path().string();
    {
        const std::string& c = plan.codec;
        if (c.size() != 4) throw base::file_error("cannot write " + path + ": codec '" + c + "' is not a FOURCC");
        cv::VideoWriter writer(temporary, cv::CAP_FFMPEG, cv::VideoWriter::fourcc(c[0], c[1], c[2], c[3]), plan.fps,
                               plan.size);
        if (!writer.isOpened()) throw base::file_error("cannot write " + path + ": FFmpeg cannot write " + c + " in it");
        cv::Mat image;
        for (int k = 0; k < plan.frames; ++k) {
            draw_frame(plan, k, image);
            writer.write(image);
        }
    }
    cv::VideoCapture check(temporary, cv::CAP_FFMPEG);
    cv::Mat frame;
    int decoded = 0;
    while (check.read(frame)) ++decoded;
    if (decoded != plan.frames)
        throw base::file_error("cannot write " + path + ": " + std::to_string(decoded) + " of " +
                               std::to_string(plan.frames) + " frames reached the disk");
    file.commit();
}

// Channels 1 and 2 of skin_bgr after the tracker's colour conversion, with a
// variance of 16 in each; off-diagonal terms 0.
inline skin_model matching_skin_model() {
    cv::Mat pixel(1, 1, CV_8UC3, skin_bgr), converted;
    cv::cvtColor(pixel, converted, cv::COLOR_RGB2YCrCb);
    const cv::Vec3b c = converted.at<cv::Vec3b>(0, 0);
    skin_model model;
    model.mean[0] = c[1];
    model.mean[1] = c[2];
    model.covariance[0] = model.covariance[3] = 16;
    return model;
}

inline void write_skin_model(const std::string& path) { tracker::write_skin_model(path, matching_skin_model()); }

}  // namespace tracker::synthetic
