#pragma once
// --save-inputs: the classic input files of a session run (recout_short,
// head_mov_time.dat, 0.dat, 1.dat, ...), from which a plain run in their
// folder renders the same video byte for byte.
#include "renderer/animation.h"
#include "renderer/session.h"

#include "base/output_set.h"

#include <filesystem>
#include <vector>

namespace renderer {

// The files save_classic_inputs writes.
std::vector<std::filesystem::path> classic_input_paths(const std::filesystem::path& dir, std::size_t label_count);

// Adds them, in dir (created when missing), to the run's outputs, which
// replace them when committed. Errors are base::file_error naming the file.
void save_classic_inputs(base::OutputSet& outputs, const std::filesystem::path& dir, const session& s,
                         const animation_inputs& inputs);

}  // namespace renderer
