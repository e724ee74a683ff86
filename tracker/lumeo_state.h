#pragma once
// Everything lumeo keeps between calls: the run-wide model, filters, operator
// session and click store, and the images and files of the current video.
#include "tracker/frame_source.h"
#include "tracker/hand_finder.h"
#include "tracker/reference_tracks.h"
#include "tracker/hand_proposals.h"
#include "tracker/tracker.h"

#include "base/output_file.h"
#include "ui/operator.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tracker {

// A listed video that was not tracked, and why.
struct skipped_video {
    std::string video_name;
    std::string reason;
};

// How the operator works; the defaults are the plain mode.
struct tracking_options {
    // Both hands measured by skin search, frames advancing by themselves
    // after `pace_ms` (0: on a key); the operator only corrects.
    bool assist = false;
    int pace_ms = 200;
    bool csv = false;  // <name>.csv beside each feature file
    // With assist: hands found among the skin blobs around their predicted
    // positions (tracker/hand_finder.h) instead of the fixed search windows.
    bool blobs = false;
    // With assist: hand positions from this file (CSV) or folder (OpenPose),
    // "{}" standing for each entry's name up to its first '.'.
    std::string proposals;
};

// Everything a tracked frame changes, as it was before the frame: an undo
// puts it back.
struct frame_snapshot {
    cv::Mat left_state, left_covariance, right_state, right_covariance;
    cv::Point left_hand, right_hand, click_point;
    hand_finder_memory finder;  // with --blobs
};

// The corrected states of both filters after one frame: left x, y, vx, vy,
// right x, y, vx, vy.
using feature_line = std::array<float, 8>;

struct lumeo_state {
    std::string folder = "videos/";  // holds list.txt and the videos
    tracking_options options;
    skin_model model;
    cv::KalmanFilter kalman_left = make_hand_filter();
    cv::KalmanFilter kalman_right = make_hand_filter();
    cv::Mat measurement = cv::Mat::zeros(2, 1, CV_32F);
    ui::operator_session session;

    // Last left press in the window; kept across frames and videos. Presses
    // count only once the first click has been asked for.
    cv::Point click_point{0, 0};
    bool clicks_wanted = false;
    // Presses of the current assisted wait: a left press is the right hand,
    // a right press the left hand.
    std::optional<cv::Point> right_correction, left_correction;
    bool paused = false;
    // With --blobs after the n key: frames are accepted without a wait until
    // one is flagged.
    bool skipping_to_flag = false;

    std::vector<skipped_video> skipped;
    annotator_setup annotator;
    hand_finder finder;  // with options.blobs
    // The proposals of each list entry, read at start-up, and the current
    // video's (none without --proposals).
    std::map<std::string, hand_proposals> proposals;
    const hand_proposals* video_proposals = nullptr;

    // The current video.
    std::string video_name;
    std::string entry;
    frame_source frames;
    int frame_index = 0;  // the tracked frame
    cv::Mat work_image;
    cv::Mat shown;  // the assisted mode draws here, keeping work_image clean
    cv::Mat ycrcb_image;
    cv::Mat skin_mask;
    // Replaces the earlier feature file only once the video's tracking ends.
    std::optional<base::OutputFile> feature_file;
    std::optional<base::OutputFile> csv_file;
    std::vector<feature_line> lines;        // one per accepted frame
    std::vector<frame_snapshot> history;    // before each accepted frame
    cv::Point left_hand;
    cv::Point right_hand;
};

// Keys the operator presses.
inline constexpr int backspace_key = 8;
inline constexpr int space_key = 32;
inline constexpr int no_key = -1;
inline constexpr int next_flagged_key = 'n';

}  // namespace tracker
