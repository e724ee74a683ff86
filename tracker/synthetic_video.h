#pragma once
// Generated hand videos with a matching skin model, for tests, the demo and
// the benchmark: square skin-coloured hands moving in straight lines over a
// green background, stored losslessly (FFV1 in AVI) so that every decoded
// frame is exactly the frame that was drawn.
#include "skin.h"

#include "base/messages.h"
#include "base/output_file.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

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

// Writes the video through the output policy. OpenCV's writer does not
// report a failed write, so the finished file counts only once decoding it
// gives back every frame.
inline void write_video(const std::string& path, const video_plan& plan) {
    base::OutputFile file(path);
    file.release_descriptor();
    const std::string temporary = file.writing_path().string();
    {
        cv::VideoWriter writer(temporary, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25,
                               plan.size);
        if (!writer.isOpened()) throw base::file_error("cannot write " + path + ": FFmpeg cannot write FFV1 in it");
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
