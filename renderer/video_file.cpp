#include "video_file.h"

#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace renderer {

namespace {

std::filesystem::path temporary_name_for(const std::filesystem::path& target) {
    // Same folder, so the final rename does not cross file systems; same
    // extension, because the writer picks the container from it.
    std::string name = ".";
    name += target.stem().string();
    name += ".partial-" + std::to_string(::getpid());
    name += target.extension().string();
    return target.parent_path() / name;
}

// The writer reports no failed frame, so the finished file is opened again
// and its frame count compared with what was written.
void check_frame_count(const video_file& video) {
    std::error_code error;
    const auto size = std::filesystem::file_size(video.temporary, error);
    if (error || size == 0) throw std::runtime_error(video.target.string() + ": the video writer wrote no data");
    cv::VideoCapture capture(video.temporary.string());
    if (!capture.isOpened()) return;  // a codec this build can write but not read
    const double frames = capture.get(cv::CAP_PROP_FRAME_COUNT);
    if (frames > 0 && static_cast<int>(frames) != video.frames_written)
        throw std::runtime_error(video.target.string() + ": the video holds " + std::to_string(static_cast<int>(frames)) +
                                 " frames instead of " + std::to_string(video.frames_written) +
                                 " (was the disk full?)");
}

}  // namespace

video_file::~video_file() {
    if (finished || temporary.empty()) return;
    writer.release();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}

int fourcc_of(const std::string& code) {
    if (code.size() != 4) throw std::runtime_error("codec \"" + code + "\" is not a four-character code such as MJPG");
    return cv::VideoWriter::fourcc(code[0], code[1], code[2], code[3]);
}

void open_video(video_file& video, const std::filesystem::path& target, const std::string& codec,
                cv::Size frame_size, double fps) {
    const int fourcc = fourcc_of(codec);
    video.target = target;
    video.temporary = temporary_name_for(target);
    if (!video.writer.open(video.temporary.string(), fourcc, fps, frame_size, true))
        throw std::runtime_error(target.string() + ": the video writer cannot create it with codec " + codec +
                                 " (check the folder exists and is writable, and the codec suits the extension)");
}

void write_frame(video_file& video, const cv::Mat& frame) {
    video.writer.write(frame);
    ++video.frames_written;
}

void finish_video(video_file& video) {
    video.writer.release();
    check_frame_count(video);
    std::error_code error;
    std::filesystem::rename(video.temporary, video.target, error);
    if (error) throw std::runtime_error(video.target.string() + ": cannot move the finished video there: " + error.message());
    video.finished = true;
}

}  // namespace renderer
