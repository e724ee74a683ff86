#pragma once
// Turning window scores into detections: a word is present while the sum of
// its templates' scores stays below its threshold, and each such run reports
// the start of its best window when it ends.
#include "spotter/vocabulary.h"
#include "spotter/window_scores.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

constexpr std::uint64_t frame_time = 100000;  // 100 ns units per frame (10 ms), unless told otherwise

// Each word's window sums, word-major: the sum of its templates' scores,
// added in double precision in the order the templates are listed. With
// `best_of` K above 0, only a word's K lowest scores of each window count,
// added from the lowest up: a movement varies more than a word's templates
// cover, so the few nearest say more than the mean of all.
struct word_sums {
    std::int64_t windows = 0;
    huge_vector<double> values;  // values[word * windows + w]

    const double* of(std::size_t word) const { return values.data() + word * std::size_t(windows); }
};

word_sums sum_words(const window_scores& scores, const vocabulary& vocab, int best_of = 0);

struct command_detector {
    bool in_run = false;
    std::int32_t best_score = 10000;
    std::int32_t best_start = 0;
    double best_sum = 0;  // the untruncated sum of the best window
    std::int32_t first_start = 0;  // the open run's first and latest windows
    std::int32_t last_start = 0;
};

// The end of a run: its best window, and the starts of its first and last
// windows.
struct run_end {
    std::int32_t start_frame;
    double sum;
    std::int32_t first_start = 0;
    std::int32_t last_start = 0;
};

// The window sum truncated toward zero to 32 bits; sums beyond the 32-bit
// range saturate, so that huge thresholds still compare sensibly.
std::int32_t truncated_sum(double sum);

// Feeds one window's sum to a detector; returns the run's best window when
// this window ends a run. A run's first window is always its best so far,
// whatever the threshold.
std::optional<run_end> step_detector(command_detector& det, double threshold, double sum, std::int32_t window_start);

struct detection {
    std::uint64_t time;  // best window start in 100 ns units
    std::string_view word;
    int word_index = 0;
    std::int32_t start_frame = 0;
    double sum = 0;  // the best window's sum
    std::int32_t first_start = 0;  // the run's first and last windows start there
    std::int32_t last_start = 0;
};

struct detections {
    std::vector<detection> found;    // runs that ended, for the result file
    std::vector<detection> dropped;  // runs still open after the last window
};

// Runs one detector per word over all windows in order. Detections come in
// the order their runs ended, in vocabulary order within one window (see
// in_time_order); a run
// still open after the last window is not found but dropped. Times are best
// start frame x `frame_period`.
detections detect_words(const word_sums& sums, const vocabulary& vocab, std::uint64_t frame_period = frame_time);

// The runs of one word's sums at `threshold` that end before the windows run
// out, in order: what detect_words finds for that word at that threshold.
std::vector<run_end> word_runs(const double* sums, std::int64_t windows, double threshold);

// The detections sorted by time; those of one time keep their order.
std::vector<detection> in_time_order(std::vector<detection> found);

// "3500000 LEFT\n": the time in full, never wrapped to 32 bits.
std::string format_detection(const detection& d);

}  // namespace spotter
