#pragma once
// feltra's two outputs, the video and start_frames.txt, are replaced
// together: neither before the video is complete, neither on a failed run.
#include "renderer/video_file.h"

#include "base/output_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace renderer {

// Refuses a video path that names one of the run's inputs (the trajectory
// files of `label_count` labels included) or start_frames.txt: the video
// would replace it. Throws base::file_error.
void refuse_input_as_video(const std::filesystem::path& video, std::size_t label_count);

// Writes the start frames into their file, brings both temporary files to
// disk, then renames the video and start_frames.txt over their targets in
// that order. Between the two renames lies only a rename: a failure there is
// reported as such (the video is new, start_frames.txt the earlier one).
// Throws base::file_error.
void commit_outputs(video_file& video, base::OutputFile& start_frames,
                    const std::vector<std::int32_t>& frames);

}  // namespace renderer
