#pragma once
// Everything lumeo keeps between calls: the run-wide model, filters, operator
// session and click store, and the images and files of the current video.
#include "tracker.h"

#include "base/output_file.h"
#include "ui/operator.h"

#include <opencv2/videoio.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tracker {

// A listed video that was not tracked, and why.
struct skipped_video {
    std::string video_name;
    std::string reason;
};

struct lumeo_state {
    std::string folder = "videos/";  // holds list.txt and the videos
    skin_model model;
    cv::KalmanFilter kalman_left = make_hand_filter();
    cv::KalmanFilter kalman_right = make_hand_filter();
    cv::Mat measurement = cv::Mat::zeros(2, 1, CV_32F);
    ui::operator_session session;

    // Last left press in the window; kept across frames and videos. Presses
    // count only once the first click has been asked for.
    cv::Point click_point{0, 0};
    bool clicks_wanted = false;

    std::vector<skipped_video> skipped;

    // The current video.
    std::string video_name;
    cv::VideoCapture capture;
    cv::Mat frame;  // owned by the capture's decoding, never drawn on
    cv::Mat work_image;
    cv::Mat ycrcb_image;
    cv::Mat skin_mask;
    // Replaces the earlier feature file only once the video's tracking ends.
    std::optional<base::OutputFile> feature_file;
    cv::Point left_hand;
    cv::Point right_hand;
};

// One line of console output, flushed at once so that another program can
// follow the prompts.
void say(const char* line);
void say(const std::string& line);

// The first-frame hand location: the proposal from skin blobs, kept with
// space or replaced by two clicks (at once when there is no proposal).
void propose_hands(lumeo_state& state);
void place_hands_by_mouse(lumeo_state& state);
cv::Point ask_click(lumeo_state& state);

// One list entry from opening its video to the end-of-video key. A video
// that is missing, not a regular file, unreadable or not decodable, or whose
// feature file cannot be created, is reported on stderr and added to
// state.skipped; what is not a regular file is never opened.
void run_video(lumeo_state& state, const std::string& entry);

// One tracked frame; false when the next frame could not be grabbed.
bool track_frame(lumeo_state& state);

}  // namespace tracker
