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

// Refuses outputs that would replace an input or each other: the video or
// start_frames.txt as head_mov_time.dat, recout_short or the trajectory file
// of one of `label_count` labels, or the video as start_frames.txt, through
// links too. Throws base::file_error.
void refuse_inputs_as_outputs(const std::filesystem::path& video, std::size_t label_count);

// Writes the start frames into their file, brings both temporary files to
// disk, then renames the video and start_frames.txt over their targets in
// that order. Between the two renames lies only a rename: a failure there is
// reported as such (the video is new, start_frames.txt the earlier one).
// Throws base::file_error.
void commit_outputs(video_file& video, base::OutputFile& start_frames,
                    const std::vector<std::int32_t>& frames);

}  // namespace renderer
