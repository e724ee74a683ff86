#pragma once
// Writers of feltra's input files, beside their readers, for tests, sample
// data and benchmarks; feltra itself only reads them. Files are written
// through base::OutputFile; errors are base::file_error naming the file.
#include "renderer/head_movements.h"
#include "renderer/trajectories.h"

#include <filesystem>
#include <string>
#include <vector>

namespace renderer {

// The bytes of a head-movement file: start and end of each record as
// little-endian 32-bit integers.
std::string head_movement_bytes(const std::vector<head_movement>& movements);
void write_head_movements(const std::filesystem::path& path, const std::vector<head_movement>& movements);

// A trajectory file: the row count and three zeros on the first line, then
// one line per row of right_dx right_dy left_dx left_dy.
std::string trajectory_text(const trajectory& t);
void write_trajectory(const std::filesystem::path& path, const trajectory& t);

}  // namespace renderer
