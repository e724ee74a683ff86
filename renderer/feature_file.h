#pragma once
// lumeo's feature files, as the renderer reads them: one line per tracked
// frame, eight numbers "lx ly lvx lvy rx ry rvx rvy", positions in pixels of
// lumeo's half-size image (x to the right, y downwards), velocities after
// them. lumeo writes them (tracker::format_feature_line); only the positions
// matter here.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace renderer {

struct hand_positions {
    double left_x = 0, left_y = 0;    // lumeo's left hand: the image-left one
    double right_x = 0, right_y = 0;  // lumeo's right hand
};

// One entry per line. Throws base::format_error naming `name` and the line for
// a line that does not hold eight numbers (NaN and infinity included).
std::vector<hand_positions> read_features(std::string_view text, const std::string& name);
std::vector<hand_positions> read_feature_file(const std::filesystem::path& path);

}  // namespace renderer
