#pragma once
// Frames of any width as read from a file, before the columns that korvid
// matches are chosen from them.
#include <cstdint>
#include <vector>

namespace spotter {

struct frame_table {
    int width = 0;              // values a frame
    std::vector<float> values;  // frame-major: value k of frame f at f * width + k
    // The frame period the file states, in 100 ns units; 0 when its format
    // carries none.
    std::int64_t period = 0;

    std::int64_t frames() const { return width ? std::int64_t(values.size()) / width : 0; }
};

}  // namespace spotter
