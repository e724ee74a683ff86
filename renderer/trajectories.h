#pragma once
// Trajectory files 0.dat, 1.dat, ...: one per label of the recognition
// output. White-space separated integers: the row count, three integers that
// are not used, then per row right_dx, right_dy, left_dx, left_dy: hand
// offsets from the rest positions, positive dy meaning up.
#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace renderer {

struct trajectory {
    std::vector<int> right_dx, right_dy, left_dx, left_dy;
    int rows() const { return static_cast<int>(right_dx.size()); }
};

// Throws base::format_error naming the file when the row count is negative
// or the file holds fewer integers than it announces.
trajectory read_trajectory(std::istream& in, const std::string& name);
trajectory read_trajectory(const std::filesystem::path& path);

// "<index>.dat".
std::string trajectory_file_name(std::size_t label_index);

// Reads the trajectory of every label from dir, printing each file name on
// names_out as it is opened.
std::vector<trajectory> read_trajectories(std::size_t label_count, const std::filesystem::path& dir,
                                          std::ostream& names_out);

// "left_dx,left_dy" per row.
void print_left_hand_rows(std::ostream& out, const trajectory& t);

}  // namespace renderer
