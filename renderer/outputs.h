#pragma once
// feltra's two outputs, the video and start_frames.txt, are replaced
// together: neither before the video is complete, neither on a failed run.
#include "renderer/video_file.h"

#include "base/output_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace renderer {

// A file of the run and what it is, for messages ("trajectory", "video").
struct run_file {
    std::string role;
    std::filesystem::path path;
};

// Refuses an output that reaches one of the inputs or an earlier output
// (links and hard links followed): it would replace it. Throws
// base::file_error naming both.
void refuse_inputs_as_outputs(const std::vector<run_file>& inputs, const std::vector<run_file>& outputs);

// The classic inputs of `label_count` labels in the working directory.
std::vector<run_file> classic_inputs(std::size_t label_count);

// Writes the start frames into their file, brings both temporary files to
// disk, then renames the video and start_frames.txt over their targets in
// that order. Between the two renames lies only a rename: a failure there is
// reported as such (the video is new, start_frames.txt the earlier one).
// Throws base::file_error.
void commit_outputs(video_file& video, base::OutputFile& start_frames,
                    const std::vector<std::int32_t>& frames);

}  // namespace renderer
