#include "lumeo_state.h"

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace tracker {

namespace {

const cv::Scalar green(0, 255, 0);
const cv::Scalar red(0, 0, 255);
const cv::Scalar black(0, 0, 0);

// Search windows (from inclusive, to exclusive) around each hand's centre.
constexpr int left_rows[] = {-15, 25}, left_cols[] = {-10, 10};
constexpr int right_rows[] = {-15, 30}, right_cols[] = {-15, 15};

void warn(const std::string& message) { std::cerr << "lumeo: " << message << std::endl; }

bool open_video(lumeo_state& state) {
    // Checked first: given a missing file, the capture would try every
    // back end in turn and print their complaints.
    if (!std::ifstream(state.video_name)) {
        warn(state.video_name + ": cannot open video (missing or unreadable), skipping it");
        return false;
    }
    state.capture.open(state.video_name);
    if (!state.capture.isOpened()) {
        warn(state.video_name + ": cannot open video, skipping it");
        return false;
    }
    if (!state.capture.read(state.frame) || state.frame.empty()) {
        warn(state.video_name + ": cannot read the first frame, skipping the video");
        state.capture.release();
        return false;
    }
    return true;
}

void create_feature_file(lumeo_state& state, const std::string& feature_name) {
    state.feature_file.reset(std::fopen(feature_name.c_str(), "w"));
    if (!state.feature_file)
        throw std::runtime_error(feature_name + ": cannot create feature file: " +
                                 std::strerror(errno));
}

void write_feature_line(lumeo_state& state) {
    const cv::Mat& l = state.kalman_left.statePost;
    const cv::Mat& r = state.kalman_right.statePost;
    std::fprintf(state.feature_file.get(), "%f %f %f %f %f %f %f %f\n",
                 double(l.at<float>(0)), double(l.at<float>(1)), double(l.at<float>(2)),
                 double(l.at<float>(3)), double(r.at<float>(0)), double(r.at<float>(1)),
                 double(r.at<float>(2)), double(r.at<float>(3)));
}

void close_feature_file(lumeo_state& state, const std::string& feature_name) {
    std::FILE* file = state.feature_file.release();
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed)
        throw std::runtime_error(feature_name + ": cannot write feature file");
}

}  // namespace

bool track_frame(lumeo_state& state) {
    convert_colour(state.work_image, state.ycrcb_image);

    state.kalman_left.predict();
    const skin_search left = skin_centroid(state.ycrcb_image, state.model, state.left_hand,
                                           left_rows[0], left_rows[1], left_cols[0], left_cols[1]);
    state.left_hand = left.point;
    say(std::to_string(left.count) + "\n");
    correct_filter(state.kalman_left, state.measurement, state.left_hand);
    cv::circle(state.work_image, state.left_hand, 5, green, cv::FILLED, cv::LINE_8);

    state.kalman_right.predict();
    say("Give right hand position\n");
    ui::show(state.session, state.work_image);
    const cv::Point click = ask_click(state);
    state.right_hand = skin_centroid(state.ycrcb_image, state.model, click, right_rows[0],
                                     right_rows[1], right_cols[0], right_cols[1])
                           .point;
    correct_filter(state.kalman_right, state.measurement, state.right_hand);
    cv::circle(state.work_image, state.right_hand, 5, red, cv::FILLED, cv::LINE_8);

    cv::putText(state.work_image, state.video_name, cv::Point(20, 20), cv::FONT_HERSHEY_COMPLEX,
                0.5, black, 1, cv::LINE_AA);
    ui::show(state.session, state.work_image);

    const bool grabbed = state.capture.read(state.frame) && !state.frame.empty();
    if (grabbed) prepare_frame(state.frame, state.work_image);
    write_feature_line(state);
    return grabbed;
}

void run_video(lumeo_state& state, const std::string& entry) {
    state.video_name = state.folder + entry;
    const std::string feature_name = feature_path(state.folder, entry);
    say(feature_name + "\n");
    if (feature_name == state.video_name) {
        warn(entry + ": the feature file would replace the video itself, skipping it");
        return;
    }
    if (!open_video(state)) return;
    create_feature_file(state, feature_name);

    prepare_frame(state.frame, state.work_image);
    convert_colour(state.work_image, state.ycrcb_image);
    build_skin_mask(state.ycrcb_image, state.model, state.skin_mask);
    ui::show(state.session, state.skin_mask);
    ui::wait_key(state.session);

    propose_hands(state);
    reset_filter(state.kalman_left, state.left_hand);
    reset_filter(state.kalman_right, state.right_hand);
    prepare_frame(state.frame, state.work_image);  // drops the proposal markers

    // The frame count is asked anew before every pass; the last frame is
    // prepared but not tracked.
    for (int index = 0; index < state.capture.get(cv::CAP_PROP_FRAME_COUNT) - 1; ++index) {
        if (!track_frame(state)) {
            warn(state.video_name + ": frame " + std::to_string(index + 1) +
                 " cannot be grabbed although the video reports more; ending its tracking");
            break;
        }
    }
    ui::wait_key(state.session);

    close_feature_file(state, feature_name);
    state.capture.release();
}

}  // namespace tracker
