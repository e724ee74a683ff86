#pragma once
// Frames written as text: one frame a line, numbers separated by blanks, tabs
// or commas (lumeo's feature files, CSV, plain columns). Blank lines and lines
// starting with '#' are passed over, and so is a first line without any
// number (a CSV header). Every frame must hold as many numbers as the first.
#include "spotter/frame_table.h"

#include <string>
#include <string_view>

namespace spotter {

// lumeo's feature files: eight numbers a line, 25 frames a second.
constexpr int lumeo_values_per_frame = 8;
constexpr std::int64_t lumeo_frame_period = 400000;  // 100 ns units

// `width` 0 takes the first frame's count; errors (base::file_error) name
// the file and the line: a word that is not a number, a line with another
// count of values.
frame_table parse_text_frames(std::string_view text, const std::string& name, int width = 0);

}  // namespace spotter
