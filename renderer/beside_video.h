#pragma once
// --beside VIDEO: the source video, scaled to the figure's height, drawn to
// the right of the figure, one source frame per rendered frame. Once the
// source has no more frames, its last frame stays.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <string>

namespace renderer {

struct beside_video {
    std::string name;  // for messages
    cv::VideoCapture capture;
    cv::Size scaled;   // the figure's height, the width in proportion (even, as H.264 needs)
    cv::Mat shown;     // the scaled frame last read
    bool started = false;  // whether the first frame has been taken
    bool ended = false;
};

// The widest the source may be drawn: frames stay a few megabytes.
inline constexpr int widest_beside = 4096;

// Opens the video and reads its first frame. Throws base::file_error naming
// the file when it cannot be read as a video, holds no frame, or would be
// drawn wider than widest_beside.
void open_beside(beside_video& video, const std::filesystem::path& path, int height);

// Moves to the next frame, frames being taken in order from the first; false
// when the source has ended and the last frame stays. The first call stays
// on the first frame.
bool advance_beside(beside_video& video);

// Copies the current frame into the area of `frame` right of `figure_width`.
void draw_beside(const beside_video& video, cv::Mat& frame, int figure_width);

}  // namespace renderer
