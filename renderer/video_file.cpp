#include "renderer/video_file.h"

#include "renderer/video_contents.h"

#include "base/command_line.h"  // usage_error

#include <sys/statvfs.h>

#include <cstdlib>  // mkdtemp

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

// A link to `stream` in a new private folder, named like `target`'s file.
std::filesystem::path link_to_stream(private_folder& folder, const std::filesystem::path& stream,
                                     const std::filesystem::path& target) {
    std::string pattern = (std::filesystem::temp_directory_path() / "feltra.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw base::system_error("cannot make a folder for", pattern, errno);
    folder.path = pattern;
    const std::filesystem::path link = folder.path / ("stream" + target.extension().string());
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::absolute(stream), link, error);
    if (error) throw base::system_error("cannot make a link in", folder.path, error.value());
    return link;
}

}  // namespace

private_folder::~private_folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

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
    std::string encoder_path = output.writing_path().string();
    if (output.in_place()) {
        encoder_path = link_to_stream(video.stream_link, output.writing_path(), target).string();
    } else {
        output.release_descriptor();
    }
    if (!video.writer.open(encoder_path, cv::CAP_FFMPEG, fourcc, fps, frame_size, true)) {
        // MP4 puts its index where the frames begin, so it needs a file it
        // can go back in; a pipe or device cannot take one.
        const std::string hint = output.in_place() ? "the extension must name a container that takes this codec and "
                                                     "can be written as a stream, such as .avi"
                                                   : "the extension must name a container that takes this codec";
        throw base::file_error("cannot write " + target.string() + ": the video encoder cannot create it with codec " +
                               codec + " (" + hint + ")");
    }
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
