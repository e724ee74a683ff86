#include "inputs.h"

#include "recognition_output.h"

namespace renderer {

animation_inputs load_inputs(const std::filesystem::path& dir, std::ostream& out, std::ostream& warnings) {
    animation_inputs inputs;
    inputs.head_movements = read_head_movements(dir / head_movement_file);
    inputs.start_frames = read_start_frames(dir / recognition_file, warnings);
    inputs.trajectories = read_trajectories(inputs.start_frames.size(), dir, out);
    for (std::size_t i = 0; i < inputs.trajectories.size(); ++i) {
        const int rows = inputs.trajectories[i].rows();
        if (rows < 2)
            warnings << "feltra: warning: " << (dir / trajectory_file_name(i)).string() << " has " << rows
                     << (rows == 1 ? " row" : " rows") << ", fewer than the 2 a replay needs; label " << i
                     << " is not replayed\n";
    }
    if (!inputs.trajectories.empty()) print_left_hand_rows(out, inputs.trajectories.front());
    return inputs;
}

}  // namespace renderer
