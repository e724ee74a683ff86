#pragma once
// The score file: one tab-separated line per window, after a header line:
// start_frame, time (100 ns units), each template's DTW cost (columns named
// as the vocabulary names the templates), then each word's window sum.
// Costs are printed with 9 significant digits and sums with 17, so that they
// read back to the same float and double.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"
#include "spotter/window_scores.h"

#include "base/output_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

// Added to the run's outputs, committed with them.
void write_scores_file(base::OutputSet& outputs, const std::string& path, const window_scores& scores, const word_sums& sums,
                       const vocabulary& vocab, std::uint64_t frame_period);

// A score file read back, for a sweep over several sessions: each window's
// start time and the vocabulary's words' sums, found by their column names
// (the last column of that name). Errors name the file and the line.
struct score_table {
    std::vector<std::uint64_t> times;  // 100 ns units
    word_sums sums;
};
score_table read_scores_file(const std::string& path, const vocabulary& vocab);
// The same for a score file's text; `name` names it in messages.
score_table parse_scores(std::string_view text, const std::string& name, const vocabulary& vocab);

// "%.9g" and "%.17g", as printf writes them.
void append_float(std::string& out, float value);
void append_double(std::string& out, double value);

}  // namespace spotter
