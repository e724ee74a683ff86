#pragma once
// Where a tracked hand rests in a session: each value's median over the
// frames outside every labelled interval (gestures), or the first frame's
// values when every frame lies inside one. The mean of the two middle
// values when their number is even. feltra draws hands relative to it and
// korvid matches trajectories relative to it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace labels {

struct FrameSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;  // not included
};

// `values` frame-major, `width` values a frame; spans may reach beyond the
// frames. Empty frames give zeros.
std::vector<double> rest_position(std::span<const double> values, std::size_t width,
                                  const std::vector<FrameSpan>& labelled);

}  // namespace labels
