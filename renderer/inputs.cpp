/*
 * Gathers the animation's inputs from one directory: head movements, labels with their start
 * frames, and trajectories. The labels are read before the trajectories because their number
 * decides how many of those are read.
 */
#include "renderer/inputs.h"

#include "renderer/recognition_output.h"

#include "base/messages.h"  // program_name

namespace renderer {

animation_inputs load_inputs(const std::filesystem::path& dir, std::ostream& out, std::ostream& warnings) {
    animation_inputs inputs;
    inputs.head_movements = read_head_movements(dir / head_movement_file);
    const std::filesystem::path recognition = dir / recognition_file;
    const std::vector<recognised_label> labels = read_labels(recognition, warnings);
    inputs.start_frames = start_frames_of(labels, recognition.string());
    for (const recognised_label& label : labels) inputs.label_texts.push_back(label.text);
    inputs.trajectories = read_trajectories(inputs.start_frames.size(), dir, out);
    // The index i stands for both the trajectory and its label, so the two lists must keep the
    // same order. A short trajectory is kept, with a warning, as removing it would shift the later
    // ones.
    for (std::size_t i = 0; i < inputs.trajectories.size(); ++i) {
        const int rows = inputs.trajectories[i].rows();
        if (rows < 2)
            warnings << base::program_name() << ": warning: " << (dir / trajectory_file_name(i)).string() << " has " << rows
                     << (rows == 1 ? " row" : " rows") << ", fewer than the 2 a replay needs; label " << i
                     << " is not replayed\n";
    }
    if (!inputs.trajectories.empty()) print_left_hand_rows(out, inputs.trajectories.front());
    return inputs;
}

}  // namespace renderer
