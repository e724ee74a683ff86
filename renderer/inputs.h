#pragma once
#include "renderer/animation.h"

#include <filesystem>
#include <ostream>

namespace renderer {

inline constexpr const char* head_movement_file = "head_mov_time.dat";
inline constexpr const char* recognition_file = "recout_short";
inline constexpr const char* start_frames_file = "start_frames.txt";

// Loads every input from dir, printing on out each trajectory file name as it
// is opened and then the left-hand rows of the first trajectory, and on
// warnings each trajectory too short to be replayed.
animation_inputs load_inputs(const std::filesystem::path& dir, std::ostream& out, std::ostream& warnings);

}  // namespace renderer
