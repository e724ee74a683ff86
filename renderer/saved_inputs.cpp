/*
 * Writes a session back out in the classic input format, as members of the run's output set.
 * classic_input_paths and save_classic_inputs build the same names separately, so a file added to
 * one has to be added to the other; the two agree when label_count equals the number of
 * trajectories.
 */
#include "renderer/saved_inputs.h"

#include "renderer/input_writers.h"
#include "renderer/inputs.h"
#include "renderer/trajectories.h"

#include "base/messages.h"
#include "labels/label_file.h"

#include <cerrno>
#include <system_error>

namespace renderer {

namespace {

// The gesture labels as a label file; their times are whole units already,
// so the start frames read back from it are the session's.
std::string recognition_text(const session& s) {
    std::string text;
    labels::append_header(text);
    for (const labels::Segment& g : s.gestures) labels::append_label_line(text, g.start, g.end, g.label);
    labels::append_terminator(text);
    return text;
}

}  // namespace

std::vector<std::filesystem::path> classic_input_paths(const std::filesystem::path& dir, std::size_t label_count) {
    std::vector<std::filesystem::path> paths = {dir / recognition_file, dir / head_movement_file};
    for (std::size_t i = 0; i < label_count; ++i) paths.push_back(dir / trajectory_file_name(i));
    return paths;
}

void save_classic_inputs(base::OutputSet& outputs, const std::filesystem::path& dir, const session& s,
                         const animation_inputs& inputs) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // create_directories returns false for a folder that already exists, so the error code, not
    // the result, tells failure.
    if (error) throw base::system_error("cannot make the folder", dir, error.value());
    outputs.add(dir / recognition_file, recognition_text(s));
    outputs.add(dir / head_movement_file, head_movement_bytes(inputs.head_movements));
    // The index in the file name ties a trajectory to its label, so one with no rows still gets
    // its file.
    for (std::size_t i = 0; i < inputs.trajectories.size(); ++i)
        outputs.add(dir / trajectory_file_name(i), trajectory_text(inputs.trajectories[i]));
}

}  // namespace renderer
