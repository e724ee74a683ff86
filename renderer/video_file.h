#pragma once
// The output video. Frames are encoded into the output's temporary file
// (base::OutputFile), which is read back once the encoder has closed it: the
// video counts as written only when every frame reached the disk. The
// encoder reports no failed write, so what the file holds is the only
// evidence. An output written in place (a FIFO, a device) cannot be read
// back and is taken as it comes.
#include "base/output_file.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace renderer {

// A private folder, removed with everything in it by its holder.
struct private_folder {
    std::filesystem::path path;
    private_folder() = default;
    private_folder(const private_folder&) = delete;
    private_folder& operator=(const private_folder&) = delete;
    ~private_folder();
};

struct video_file {
    std::optional<base::OutputFile> output;  // removes an uncommitted temporary
    // An output written in place (a FIFO, a device) reaches the encoder
    // through a link in this folder, named with the output's extension: the
    // encoder deletes the file it was opening when it fails, and must never
    // get the user's FIFO or device by name.
    private_folder stream_link;
    cv::VideoWriter writer;  // declared after the files: closes first
    int frames_written = 0;
};

// Four characters such as "MJPG"; throws base::usage_error otherwise.
int fourcc_of(const std::string& code);

// Throws base::file_error naming the target when the writer cannot be opened.
void open_video(video_file& video, const std::filesystem::path& target, const std::string& codec,
                cv::Size frame_size, double fps);

void write_frame(video_file& video, const cv::Mat& frame);

// Closes the encoder and reads the finished file back: it must hold every
// frame written (and, in AVI, an index of them all). Throws base::file_error
// naming the target otherwise. The file is not committed here.
void finish_video(video_file& video);

}  // namespace renderer
