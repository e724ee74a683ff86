#pragma once
// The output video. Frames go to a temporary file beside the target, which
// takes the target's name only once every frame is written and the file is
// complete, so a failed run leaves no partial video behind and keeps any
// earlier one.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <string>

namespace renderer {

struct video_file {
    std::filesystem::path target;
    std::filesystem::path temporary;
    cv::VideoWriter writer;
    int frames_written = 0;
    bool finished = false;

    video_file() = default;
    video_file(const video_file&) = delete;
    video_file& operator=(const video_file&) = delete;
    ~video_file();  // removes the temporary file of an unfinished video
};

// Four characters such as "MJPG"; throws std::runtime_error otherwise.
int fourcc_of(const std::string& code);

// Throws std::runtime_error naming the file when the writer cannot be opened.
void open_video(video_file& video, const std::filesystem::path& target, const std::string& codec,
                cv::Size frame_size, double fps);

void write_frame(video_file& video, const cv::Mat& frame);

// Closes the video, checks that it holds every frame written and gives it its
// name. Throws std::runtime_error naming the file on failure.
void finish_video(video_file& video);

}  // namespace renderer
