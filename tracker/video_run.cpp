#include "lumeo_state.h"

#include "base/messages.h"

#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tracker {

namespace {

const cv::Scalar green(0, 255, 0);
const cv::Scalar red(0, 0, 255);
const cv::Scalar black(0, 0, 0);

// Search windows (from inclusive, to exclusive) around each hand's centre.
constexpr int left_rows[] = {-15, 25}, left_cols[] = {-10, 10};
constexpr int right_rows[] = {-15, 30}, right_cols[] = {-15, 15};

void skip(lumeo_state& state, const std::string& reason) {
    std::cerr << "lumeo: skipping " << base::printable(state.video_name) << ": " << reason << std::endl;
    state.skipped.push_back({state.video_name, reason});
}

// Why a listed name cannot be a video, judged without opening anything but
// a regular file: opening a FIFO would wait for a writer forever.
std::optional<std::string> unusable_video(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::string("cannot open: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "a folder, not a video file";
    if (S_ISFIFO(info.st_mode)) return "a FIFO, not a video file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a video file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
}

bool open_video(lumeo_state& state) {
    state.capture.open(state.video_name, cv::CAP_FFMPEG);
    if (!state.capture.isOpened()) {
        skip(state, "cannot open it as a video");
        return false;
    }
    if (!state.capture.read(state.frame) || state.frame.empty()) {
        state.capture.release();
        skip(state, "cannot read its first frame");
        return false;
    }
    return true;
}

void write_feature_line(lumeo_state& state) {
    const cv::Mat& l = state.kalman_left.statePost;
    const cv::Mat& r = state.kalman_right.statePost;
    std::string& out = state.feature_file->buffer();
    const std::size_t start = out.size();
    for (std::size_t room = 256;; room *= 2) {
        out.resize(start + room);
        const int length = std::snprintf(out.data() + start, room, "%f %f %f %f %f %f %f %f\n",
                                          double(l.at<float>(0)), double(l.at<float>(1)),
                                          double(l.at<float>(2)), double(l.at<float>(3)),
                                          double(r.at<float>(0)), double(r.at<float>(1)),
                                          double(r.at<float>(2)), double(r.at<float>(3)));
        if (length >= 0 && static_cast<std::size_t>(length) < room) {
            out.resize(start + static_cast<std::size_t>(length));
            break;
        }
    }
    // A reader at the other end of a FIFO follows the lines as they come.
    if (state.feature_file->in_place()) state.feature_file->flush();
    else state.feature_file->flush_if_full();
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
    if (const auto reason = unusable_video(state.video_name)) return skip(state, *reason);
    if (feature_name == state.video_name || base::same_file(feature_name, state.video_name))
        return skip(state, "its feature file " + base::printable(feature_name) + " would replace the video itself");
    if (!open_video(state)) return;
    try {
        state.feature_file.emplace(feature_name);
    } catch (const base::file_error& e) {  // a folder of that name, a folder not writable
        state.capture.release();
        return skip(state, e.what());
    }
    ui::note(state.session, "video " + entry);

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
            std::cerr << "lumeo: " << base::printable(state.video_name) << ": frame " << index + 1
                      << " cannot be grabbed although the video reports more; ending its tracking" << std::endl;
            break;
        }
    }
    // Tracking has ended: the new feature file replaces the earlier one now,
    // not at the key that closes the video.
    state.feature_file->commit();
    state.feature_file.reset();
    ui::wait_key(state.session);
    state.capture.release();
}

}  // namespace tracker
