#include "tracker/video_run.h"

#include "tracker/console.h"
#include "tracker/feature_output.h"
#include "tracker/frame_tracking.h"
#include "tracker/hand_placement.h"
#include "tracker/list_proposals.h"
#include "tracker/operator_input.h"
#include "tracker/simulated_annotator.h"

#include "base/file_roles.h"
#include "base/messages.h"
#include "base/output_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tracker {

namespace {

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
    if (!open_frames(state.frames, state.video_name)) {
        skip(state, "cannot open it as a video");
        return false;
    }
    if (!frame_at(state.frames, 0, state.work_image)) {
        close_frames(state.frames);
        skip(state, "cannot read its first frame");
        return false;
    }
    return true;
}

bool create_outputs(lumeo_state& state, const std::string& feature_name) {
    try {
        state.feature_file.emplace(feature_name);
        if (state.options.csv) {
            const std::string csv_name = csv_path(feature_name);
            if (base::reach_same_file(csv_name, state.video_name))
                throw base::file_error("its CSV file " + base::printable(csv_name) + " would replace the video itself");
            state.csv_file.emplace(csv_name);
        }
        return true;
    } catch (const base::file_error& e) {  // a folder of that name, a folder not writable
        state.feature_file.reset();
        close_frames(state.frames);
        skip(state, e.what());
        return false;
    }
}

// A line written in place (a FIFO, a device) has gone out and cannot be
// taken back; into a regular file the lines go when the tracking ends.
void accept_line(lumeo_state& state) {
    const cv::Mat& l = state.kalman_left.statePost;
    const cv::Mat& r = state.kalman_right.statePost;
    state.lines.push_back({l.at<float>(0), l.at<float>(1), l.at<float>(2), l.at<float>(3), r.at<float>(0),
                           r.at<float>(1), r.at<float>(2), r.at<float>(3)});
    if (!state.feature_file->in_place()) return;
    state.feature_file->buffer() += format_feature_line(state.lines.back());
    state.feature_file->flush();
}

// Backspace: the last accepted frame is taken back and shown again.
void undo_frame(lumeo_state& state) {
    if (state.feature_file->in_place()) {
        std::cerr << "lumeo: " << base::printable(state.feature_file->target().string())
                  << " is written as it goes; its last line cannot be taken back" << std::endl;
        restore_snapshot(state, state.history.back());  // this frame starts again
        state.history.pop_back();
        return;
    }
    state.history.pop_back();  // the frame being tracked
    restore_snapshot(state, state.history.back());
    state.history.pop_back();
    state.lines.pop_back();
    --state.frame_index;
}

void finish_outputs(lumeo_state& state) {
    if (!state.feature_file->in_place()) {
        std::string& out = state.feature_file->buffer();
        for (const feature_line& line : state.lines) out += format_feature_line(line);
    }
    std::vector<base::OutputFile*> files = {&*state.feature_file};
    if (state.csv_file) {
        state.csv_file->buffer() = format_csv(state.lines, frame_rate(state.frames));
        files.push_back(&*state.csv_file);
    }
    base::commit_together(files);  // neither replaced unless both are complete
    state.feature_file.reset();
    state.csv_file.reset();
}

}  // namespace

void run_video(lumeo_state& state, const std::string& entry) {
    state.entry = entry;
    state.video_name = state.folder + entry;
    const std::string feature_name = feature_path(state.folder, entry);
    say(feature_name + "\n");
    if (const auto reason = unusable_video(state.video_name)) return skip(state, *reason);
    if (base::reach_same_file(feature_name, state.video_name))
        return skip(state, "its feature file " + base::printable(feature_name) + " would replace the video itself");
    if (!open_video(state) || !create_outputs(state, feature_name)) return;
    ui::begin_video(state.session, entry);
    begin_video_proposals(state, entry);
    state.lines.clear();
    state.history.clear();
    state.paused = false;
    state.frame_index = 0;

    convert_colour(state.work_image, state.ycrcb_image);
    build_skin_mask(state.ycrcb_image, state.model, state.skin_mask);
    ui::show(state.session, state.skin_mask);
    annotate_key(state);
    wait_to_go_on(state, "skin mask: any key goes on");
    if (state.options.blobs) start_video(state.finder, state.work_image);
    state.skipping_to_flag = false;

    propose_hands(state);
    reset_filter(state.kalman_left, state.left_hand);
    reset_filter(state.kalman_right, state.right_hand);
    frame_at(state.frames, 0, state.work_image);  // drops the proposal markers

    // The frame count is asked anew before every pass; the last frame is
    // prepared but not tracked.
    while (state.frame_index < frame_count(state.frames) - 1) {
        state.history.push_back(take_snapshot(state));
        const frame_outcome outcome = state.options.assist ? track_frame_assisted(state) : track_frame(state);
        if (outcome == frame_outcome::undo) {
            undo_frame(state);
            frame_at(state.frames, state.frame_index, state.work_image);
            continue;
        }
        accept_line(state);
        if (!frame_at(state.frames, state.frame_index + 1, state.work_image)) {
            std::cerr << "lumeo: " << base::printable(state.video_name) << ": frame " << state.frame_index + 1
                      << " cannot be grabbed although the video reports more; ending its tracking" << std::endl;
            break;
        }
        ++state.frame_index;
    }
    // Tracking has ended: the new feature file replaces the earlier one now,
    // not at the key that closes the video.
    finish_outputs(state);
    annotate_key(state);
    wait_to_go_on(state, "end of the video: any key goes on");
    close_frames(state.frames);
}

}  // namespace tracker
