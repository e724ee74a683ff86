#pragma once
// The prepared frames of one video by index. Going back (undo) must show a
// frame again exactly as it was first prepared; the last frames are kept,
// older ones are decoded again from the start of the video.
//
// With decode_ahead (the default) a thread of the source's own decodes the
// next frames while the caller halves and tracks the current one, a few
// frames ahead; the frames handed out are the same as those of the plain
// way, which decodes each frame when it is asked for.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace tracker {

struct frame_decoder;  // the decoding thread and the frames it has ready

struct frame_source {
    frame_source();
    frame_source(const frame_source&) = delete;  // the thread holds its capture
    frame_source& operator=(const frame_source&) = delete;
    ~frame_source();

    bool decode_ahead = true;
    std::string path;
    cv::VideoCapture capture;  // used by the decoding thread while it runs
    cv::Mat frame;     // the last decoded full-size frame, never drawn on
    int next_read = 0;  // index of the frame the capture delivers next
    std::deque<std::pair<int, cv::Mat>> recent;  // (index, clean work image)
    // Asked of the capture when it opens, before any thread reads from it.
    double count = 0;
    double fps = 0;
    std::unique_ptr<frame_decoder> decoder;
};

inline constexpr std::size_t frames_kept = 64;

// Opens the video; false when it cannot be opened.
bool open_frames(frame_source& source, const std::string& path);

// work_image := a clean copy of the prepared frame `index`; false when the
// video ends before it.
bool frame_at(frame_source& source, int index, cv::Mat& work_image);

// The frame count and the frame rate the video reports (25 when it gives none).
double frame_count(frame_source& source);
double frame_rate(frame_source& source);

void close_frames(frame_source& source);

}  // namespace tracker
