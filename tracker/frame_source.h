#pragma once
// The prepared frames of one video by index. Going back (undo) must show a
// frame again exactly as it was first prepared; the last frames are kept,
// older ones are decoded again from the start of the video.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <deque>
#include <string>
#include <utility>

namespace tracker {

struct frame_source {
    std::string path;
    cv::VideoCapture capture;
    cv::Mat frame;     // owned by the decoding, never drawn on
    int next_read = 0;  // index of the frame the capture delivers next
    std::deque<std::pair<int, cv::Mat>> recent;  // (index, clean work image)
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
