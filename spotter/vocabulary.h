#pragma once
// The words korvid looks for: each with a threshold and one or more
// templates, whose DTW costs are summed per window.
//
// A vocabulary file holds one word a line, "WORD [THRESHOLD] TEMPLATE...",
// template paths relative to the file's folder; "#" starts a comment that
// runs to the end of the line; blank lines are passed over. The threshold is
// the second field when that reads as a number; a line without one serves a
// sweep, which finds it. Without a file the vocabulary is LEFT, RIGHT and
// STRAIGHT with two templates each.
#include "base/messages.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

struct vocabulary_word {
    std::string word;
    // Held in double, so that any threshold a sweep prints reads back to
    // the very value it was tried with; the default ones are exact in float.
    double threshold = 0;
    std::vector<int> templates;  // indexes into vocabulary::templates, in listed order
    int line = 0;                // in the vocabulary file; 0 for the default vocabulary
    // A word without a threshold holds -inf: no window sum falls below it,
    // so it is never detected.
    bool threshold_given = true;
};

struct vocabulary_template {
    std::string name;  // as written in the vocabulary file: the scores' column name
    std::string path;  // where it is read from: as typed from the working directory, or absolute
};

struct vocabulary {
    std::string file;  // the vocabulary file; empty for the default vocabulary
    std::vector<vocabulary_template> templates;  // each file once, in order of first mention
    std::vector<vocabulary_word> words;          // in file order
};

// Lines that break the format: "FILE:LINE: reason".
struct vocabulary_error : base::file_error {
    using base::file_error::file_error;
};

// The six templates of the default words, two for each word in word order.
inline constexpr std::array<const char*, 6> template_files{
    "left_real.mfc", "left_real2.mfc", "right_real.mfc", "right_real2.mfc", "straight_real.mfc", "straight_real2.mfc",
};

// Where the six are: in `dir`, or the working directory when it is empty.
std::vector<std::string> template_paths(const std::string& dir);

// LEFT 4800, RIGHT 3800, STRAIGHT 5400, with their two templates each, in
// `template_dir` (empty: the working directory).
vocabulary default_vocabulary(const std::string& template_dir);

// Parses a vocabulary file's text; `file` names it in messages and its folder
// is where relative template paths start.
vocabulary parse_vocabulary(std::string_view text, const std::string& file);
vocabulary read_vocabulary_file(const std::string& file);

// Refuses (vocabulary_error naming the file and line) a word that has no
// threshold, for a run that detects with them.
void require_thresholds(const vocabulary& vocab);

// Applies "WORD=VALUE" to the word's threshold. Throws base::usage_error for
// a setting without "=", a value that is not a number or an unknown word.
void set_threshold(vocabulary& vocab, std::string_view setting);

// The longest template of each word, in frames, given every template's frames.
std::vector<int> longest_template_per_word(const vocabulary& vocab, const std::vector<int>& template_frames);

// "WORD THRESHOLD TEMPLATE..." with the threshold in the shortest form that
// reads back to the same double and the template paths as read (from the
// working directory, or absolute): a line to paste into a vocabulary file
// saved in the working directory, whatever folder the first one was in.
std::string vocabulary_line(const vocabulary& vocab, const vocabulary_word& word, double threshold);

// The shortest decimal form of a double that reads back to it ("4800", "12.5").
std::string shortest_double(double value);

}  // namespace spotter
