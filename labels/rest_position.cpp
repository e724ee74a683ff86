/*
 * Marks the frames that the spans cover, gathers the other frames' values column by column and
 * takes each column's median.
 */
#include "labels/rest_position.h"

#include <algorithm>

namespace labels {
namespace {

// Needs at least one value. Works on its own copy, as nth_element reorders it: for 4, 1, 3, 2 the
// upper middle is 3, the largest value before it 2, the result 2.5.
double median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return (lower + upper) / 2;
}

}  // namespace

std::vector<double> rest_position(std::span<const double> values, std::size_t width,
                                  const std::vector<FrameSpan>& labelled) {
    // A trailing partial frame is ignored: 7 values of width 3 make 2 frames. Width 0 skips the
    // division.
    const std::size_t frames = width ? values.size() / width : 0;
    std::vector<double> rest(width, 0.0);
    if (frames == 0) return rest;
    std::vector<bool> inside(frames, false);
    for (const FrameSpan& span : labelled)
        for (std::int64_t k = std::max<std::int64_t>(span.start, 0);
             k < std::min<std::int64_t>(span.end, std::int64_t(frames)); ++k)
            inside[std::size_t(k)] = true;
    std::vector<std::vector<double>> outside(width);
    for (std::size_t k = 0; k < frames; ++k)
        if (!inside[k])
            for (std::size_t c = 0; c < width; ++c) outside[c].push_back(values[k * width + c]);
    for (std::size_t c = 0; c < width; ++c)
        rest[c] = outside[c].empty() ? values[c] : median(std::move(outside[c]));
    return rest;
}

}  // namespace labels
