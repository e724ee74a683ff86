#include "video_file.h"

#include "video_contents.h"

#include "base/command_line.h"  // usage_error

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace renderer {

namespace {

// Whether the file system holding `path` has run out of room, the usual
// reason for frames lost without a word from the encoder. The encoder's
// buffer is flushed in blocks of some hundred kilobytes; less room than a
// megabyte means the last block did not fit.
bool disk_is_full(const std::filesystem::path& path) {
    struct statvfs info {};
    if (::statvfs(path.parent_path().empty() ? "." : path.parent_path().c_str(), &info) != 0) return false;
    constexpr unsigned long long little_room = 1 << 20;
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < little_room;
}

base::file_error incomplete(const video_file& video, const std::string& what) {
    const std::filesystem::path& target = video.output->target();
    std::string reason = what;
    if (disk_is_full(video.output->writing_path())) reason = std::strerror(ENOSPC) + (" (" + what + ")");
    return base::file_error("cannot write " + target.string() + ": " + reason);
}

}  // namespace

int fourcc_of(const std::string& code) {
    if (code.size() != 4) throw base::usage_error("codec '" + code + "' is not a four-character code such as MJPG");
    return cv::VideoWriter::fourcc(code[0], code[1], code[2], code[3]);
}

void open_video(video_file& video, const std::filesystem::path& target, const std::string& codec,
                cv::Size frame_size, double fps) {
    const int fourcc = fourcc_of(codec);
    base::OutputFile& output = video.output.emplace(target);
    // The encoder opens the file by name. A FIFO keeps our descriptor open
    // meanwhile, so that its reader never sees the end of the stream early.
    if (!output.in_place()) output.release_descriptor();
    if (!video.writer.open(output.writing_path().string(), cv::CAP_FFMPEG, fourcc, fps, frame_size, true))
        throw base::file_error("cannot write " + target.string() + ": the video encoder cannot create it with codec " +
                               codec + " (the extension must name a container that takes this codec)");
}

void write_frame(video_file& video, const cv::Mat& frame) {
    video.writer.write(frame);
    ++video.frames_written;
}

void finish_video(video_file& video) {
    video.writer.release();
    if (video.output->in_place()) return;
    video_contents contents;
    try {
        contents = read_video_contents(video.output->writing_path(), video.output->target().string());
    } catch (const base::file_error&) {
        if (disk_is_full(video.output->writing_path())) throw incomplete(video, "the file cannot be read back");
        throw;
    }
    const std::string expected = std::to_string(video.frames_written);
    if (contents.frames != video.frames_written)
        throw incomplete(video, "only " + std::to_string(contents.frames) + " of " + expected +
                                    " frames reached the file");
    if (contents.indexed_frames >= 0 && contents.indexed_frames != video.frames_written)
        throw incomplete(video, "the index lists " + std::to_string(contents.indexed_frames) + " of " + expected +
                                    " frames; the end of the file is missing");
}

}  // namespace renderer
