/*
 * Names a classic run's inputs, refuses outputs that would land on an input or on each other, and
 * ends a successful run by writing the start frames and committing the output set.
 */
#include "renderer/outputs.h"

#include "renderer/inputs.h"
#include "renderer/recognition_output.h"
#include "renderer/trajectories.h"

#include "base/file_roles.h"

#include <sstream>
#include <string>

namespace renderer {

std::vector<run_file> classic_inputs(std::size_t label_count) {
    std::vector<run_file> inputs = {{"head movement file", head_movement_file}, {"recognition output", recognition_file}};
    for (std::size_t i = 0; i < label_count; ++i) inputs.push_back({"trajectory", trajectory_file_name(i)});
    return inputs;
}

void refuse_inputs_as_outputs(const std::vector<run_file>& inputs, const std::vector<run_file>& outputs) {
    base::file_roles files;
    for (const run_file& f : inputs) base::add_input(files, f.role, f.path);
    for (const run_file& f : outputs) base::add_output(files, f.role, f.path);
    base::refuse_overlaps(files);
}

void commit_outputs(base::OutputSet& outputs, base::OutputFile& start_frames, const std::vector<std::int32_t>& frames) {
    std::ostringstream text;
    write_start_frames(text, frames);
    // Has to come before the commit, which renames the files into place; start_frames is expected
    // to belong to `outputs`, or the commit would not cover it.
    start_frames.write(text.str());
    outputs.commit();
}

}  // namespace renderer
