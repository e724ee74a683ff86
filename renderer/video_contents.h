#pragma once
// What a finished video file really holds, found by reading it through the
// demuxer packet by packet. The frame count in a file's header is not
// evidence: a writer that lost frames to a full disk still puts the number
// it was given there.
#include <cstdint>
#include <filesystem>
#include <string>

namespace renderer {

struct video_contents {
    std::int64_t frames = 0;  // whole packets of the first video stream
    // Frames the container's index lists, for containers whose index has an
    // entry per frame (AVI); -1 for others. Written last, so a short index
    // means the file was cut off at its end.
    std::int64_t indexed_frames = -1;
};

// Throws base::file_error with `name` (the file's name for messages) when
// the file cannot be opened or read as a video, or holds no video stream.
video_contents read_video_contents(const std::filesystem::path& file, const std::string& name);

}  // namespace renderer
