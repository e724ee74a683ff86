#pragma once
// The score file: one tab-separated line per window, after a header line:
// start_frame, time (100 ns units), each template's DTW cost (columns named
// as the vocabulary names the templates), then each word's window sum.
// Costs are printed with 9 significant digits and sums with 17, so that they
// read back to the same float and double.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"
#include "spotter/window_scores.h"

#include <string>

namespace spotter {

void write_scores_file(const std::string& path, const window_scores& scores, const word_sums& sums,
                       const vocabulary& vocab, std::uint64_t frame_period);

// "%.9g" and "%.17g", as printf writes them.
void append_float(std::string& out, float value);
void append_double(std::string& out, double value);

}  // namespace spotter
