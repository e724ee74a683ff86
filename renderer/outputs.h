#pragma once
// feltra's outputs, the video, start_frames.txt and the saved inputs, are
// replaced together: none before the video is complete, none on a failed run.
#include "renderer/video_file.h"

#include "base/output_file.h"
#include "base/output_set.h"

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

// Writes the start frames into their file, then commits `outputs`, which
// hold the video first, start_frames.txt next and then the saved inputs:
// every file is brought to disk before the first is renamed over its target.
// Throws base::file_error.
void commit_outputs(base::OutputSet& outputs, base::OutputFile& start_frames,
                    const std::vector<std::int32_t>& frames);

}  // namespace renderer
