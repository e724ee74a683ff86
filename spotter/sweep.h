#pragma once
// Thresholds tried on the window sums of one run: for each word, 200
// thresholds evenly spaced from its smallest to its largest window sum, the
// detections the run rules give at each, scored against a reference. The
// matcher is not run again.
#include "spotter/command_detector.h"
#include "spotter/evaluation.h"
#include "spotter/vocabulary.h"

#include <string>
#include <vector>

namespace spotter {

constexpr int sweep_steps = 200;

struct sweep_row {
    int word;
    double threshold;
    word_counts counts;
};

// `tolerance` in 100 ns units. A word without windows (or without a finite
// sum) gets no rows.
std::vector<sweep_row> sweep_thresholds(const word_sums& sums, const vocabulary& vocab,
                                        const std::vector<std::vector<reference_interval>>& reference,
                                        double tolerance, std::uint64_t frame_period);

// Tab-separated, with a header line.
std::string sweep_table(const std::vector<sweep_row>& rows, const vocabulary& vocab);

// The row of each word with the best F1; among equal ones the middle of the
// first unbroken stretch of them, the threshold farthest from its edges.
std::vector<sweep_row> best_rows(const std::vector<sweep_row>& rows, const vocabulary& vocab);

// The best rows as vocabulary lines, each with its F1 as a comment.
std::string best_threshold_lines(const std::vector<sweep_row>& best, const vocabulary& vocab);

}  // namespace spotter
