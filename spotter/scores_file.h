#pragma once
// The score file: one tab-separated line per window, after a header line:
// start_frame, time (100 ns units), each template's DTW cost (columns named
// as the vocabulary names the templates), then each word's window sum.
// Costs are printed with 9 significant digits and sums with 17, so that they
// read back to the same float and double.
//
// Lines starting with "#" before the header record what the sums were made
// from, so that sums of other templates are never pooled:
//   # word<TAB>WORD<TAB>FRAMES<TAB>PATH[<TAB>FRAMES<TAB>PATH...]
// one a word, its templates in its order (frame count, and the path made
// absolute with links resolved; control bytes and backslashes written as
// base::printable writes them), and
//   # speech<TAB>FRAMES<TAB>LENGTH
// the speech's frames and its length in 100 ns units. Score files of older
// korvid versions have no such lines.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"
#include "spotter/window_scores.h"

#include "base/output_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

struct scored_speech {
    std::int64_t frames = 0;
    std::uint64_t frame_period = 0;  // 100 ns units a frame
};

// Added to the run's outputs, committed with them.
void write_scores_file(base::OutputSet& outputs, const std::string& path, const window_scores& scores, const word_sums& sums,
                       const vocabulary& vocab, const std::vector<int>& template_frames, scored_speech speech);

struct recorded_template {
    int frames = 0;
    std::string path;
    bool operator==(const recorded_template&) const = default;
};

// A score file read back, for a sweep over several sessions: each window's
// start time and the vocabulary's words' sums, found by their column names
// (the last column of that name). Errors name the file and the line.
struct score_table {
    std::vector<std::uint64_t> times;  // 100 ns units
    word_sums sums;
    bool recorded = false;  // whether the file records its templates
    std::vector<std::vector<recorded_template>> templates;  // per vocabulary word, when recorded
    std::uint64_t frame_period = 0;  // from the windows' times; 0: not known
};
score_table read_scores_file(const std::string& path, const vocabulary& vocab);
// The same for a score file's text; `name` names it in messages.
score_table parse_scores(std::string_view text, const std::string& name, const vocabulary& vocab);

// "%.9g" and "%.17g", as printf writes them.
void append_float(std::string& out, float value);
void append_double(std::string& out, double value);

}  // namespace spotter
