#pragma once
// Thresholds tried on window sums, of one run or pooled over several
// sessions: for each word, 200 thresholds evenly spaced from its smallest to
// its largest window sum (over all sessions), the detections the run rules
// give at each in every session, scored against that session's reference and
// added up. The matcher is not run again.
//
// When words compete, a second sweep follows the first: every word's
// threshold is its own best one of the first sweep times one factor, the same
// for all words, 200 factors evenly spaced from 0.5 to 2; the detections of
// all words compete at each factor, and the factor with the best total F1
// gives the thresholds. The rows are then those of the second sweep: a word's
// counts at its threshold for each factor, the other words competing at
// theirs.
//
// A threshold at which a word's run outlasts twice its longest template in
// any session (long_runs.h) is never chosen, however well it scores: such a
// run is one detection for a stretch of speech at large. A factor is chosen
// only if it leaves every word at such a threshold.
#include "spotter/command_detector.h"
#include "spotter/evaluation.h"
#include "spotter/vocabulary.h"

#include <string>
#include <vector>

namespace spotter {

constexpr int sweep_steps = 200;
constexpr double compete_factor_low = 0.5;
constexpr double compete_factor_high = 2.0;

// One session's window sums with what they are scored against; the session
// does not own them.
struct sweep_session {
    const word_sums* sums;
    const std::vector<std::uint64_t>* times;  // each window's start, 100 ns units
    const std::vector<std::vector<reference_interval>>* reference;  // per word of the vocabulary
    // Per word, its longest template in 100 ns units; none or 0: not known,
    // and the session sets no limit on the word's runs.
    const std::vector<std::uint64_t>* longest = nullptr;
};

// Window w of one run starts at frame w x window_step.
std::vector<std::uint64_t> window_times(std::int64_t windows, std::uint64_t frame_period);

struct sweep_row {
    int word;
    double threshold;
    word_counts counts;
    // For a chosen row: a higher threshold scored better, but let a run
    // outlast twice the word's longest template.
    bool capped = false;
};

struct sweep_result {
    std::vector<sweep_row> rows;  // word by word, 200 rows each
    std::vector<sweep_row> best;  // the thresholds chosen, one row per word
};

// `tolerance` in 100 ns units. A word without windows (or without a finite
// sum) gets no rows.
sweep_result sweep_thresholds(const std::vector<sweep_session>& sessions, const vocabulary& vocab, double tolerance,
                              bool compete_words);

// Tab-separated, with a header line.
std::string sweep_table(const std::vector<sweep_row>& rows, const vocabulary& vocab);

// The best rows as vocabulary lines, each with its F1 as a comment.
std::string best_threshold_lines(const std::vector<sweep_row>& best, const vocabulary& vocab);

}  // namespace spotter
