/*
 * Adds the template scores up to one sum per word and window, then scans those sums for runs below
 * each word's threshold. sum_words fills the table that detect_words reads. Both detect_words and
 * word_runs drive step_detector, which carries one word's open run from call to call, so a
 * detector must be fed its windows in ascending order. Sorting by time and formatting work on
 * finished detections only.
 */
#include "spotter/command_detector.h"

#include <algorithm>
#include <limits>

namespace spotter {

namespace {

// The sum of a window's `best_of` lowest scores of the templates `t`.
double lowest_sum(const window_scores& scores, std::int64_t w, const std::vector<int>& t, std::size_t best_of,
                  std::vector<double>& values) {
    values.clear();
    for (const int k : t) values.push_back(double(scores.at(w, k)));
    const std::size_t n = std::min(best_of, values.size());
    // Only the first n values need sorting, and the loop below then adds them from the lowest up:
    // scores 5, 2, 9 with best_of 2 give 2 + 5 = 7. At least one template is required, as
    // values[0] is read unconditionally.
    std::partial_sort(values.begin(), values.begin() + std::ptrdiff_t(n), values.end());
    double sum = values[0];
    for (std::size_t i = 1; i < n; ++i) sum += values[i];
    return sum;
}

}  // namespace

word_sums sum_words(const window_scores& scores, const vocabulary& vocab, int best_of) {
    word_sums sums;
    sums.windows = scores.windows();
    sums.values.resize(vocab.words.size() * std::size_t(sums.windows));
    for (std::size_t i = 0; i < vocab.words.size(); ++i) {
        const std::vector<int>& t = vocab.words[i].templates;
        double* out = sums.values.data() + i * std::size_t(sums.windows);
        std::vector<double> values;
        for (std::int64_t w = 0; best_of > 0 && w < sums.windows; ++w)
            out[w] = lowest_sum(scores, w, t, std::size_t(best_of), values);
        for (std::int64_t w = 0; best_of <= 0 && w < sums.windows; ++w) {
            double sum = double(scores.at(w, t[0]));
            for (std::size_t k = 1; k < t.size(); ++k) sum += double(scores.at(w, t[k]));
            out[w] = sum;
        }
    }
    return sums;
}

std::int32_t truncated_sum(double sum) {
    constexpr double low = double(std::numeric_limits<std::int32_t>::min());
    constexpr double high = double(std::numeric_limits<std::int32_t>::max());
    // Converting a double outside the target's range is undefined in C++, so both limits are
    // tested before the cast.
    if (sum <= low) return std::numeric_limits<std::int32_t>::min();
    if (sum >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(sum);
}

std::optional<run_end> step_detector(command_detector& det, double threshold, double sum, std::int32_t window_start) {
    if (sum < threshold) {
        const std::int32_t v = truncated_sum(sum);
        // Truncated sums are compared, strictly, so the earlier window wins a tie: after 812.9, a
        // sum of 812.3 also truncates to 812 and leaves both best_start and best_sum alone.
        if (!det.in_run || v < det.best_score) {
            det.best_score = v;
            det.best_start = window_start;
            det.best_sum = sum;
        }
        if (!det.in_run) det.first_start = window_start;
        det.last_start = window_start;
        det.in_run = true;
        return std::nullopt;
    }
    if (!det.in_run) return std::nullopt;
    det.in_run = false;
    det.best_score = 10000;
    return run_end{det.best_start, det.best_sum, det.first_start, det.last_start};
}

detections detect_words(const word_sums& sums, const vocabulary& vocab, std::uint64_t frame_period) {
    std::vector<command_detector> detectors(vocab.words.size());
    detections result;
    auto make = [&](std::size_t i, const run_end& end) {
        // The frame is widened to 64 bits before multiplying; at 100000 units a frame, a 32-bit
        // product would wrap from frame 42950 on. The word is stored as a view, so its text must
        // outlive the detection.
        return detection{std::uint64_t(end.start_frame) * frame_period,
                         vocab.words[i].word,
                         int(i),
                         end.start_frame,
                         end.sum,
                         end.first_start,
                         end.last_start};
    };
    for (std::int64_t w = 0; w < sums.windows; ++w) {
        for (std::size_t i = 0; i < vocab.words.size(); ++i) {
            const double sum = sums.of(i)[w];
            if (auto end = step_detector(detectors[i], vocab.words[i].threshold, sum, std::int32_t(w * window_step)))
                result.found.push_back(make(i, *end));
        }
    }
    for (std::size_t i = 0; i < vocab.words.size(); ++i)
        if (detectors[i].in_run)
            result.dropped.push_back(make(i, {detectors[i].best_start, detectors[i].best_sum, detectors[i].first_start,
                                              detectors[i].last_start}));
    return result;
}

std::vector<run_end> word_runs(const double* sums, std::int64_t windows, double threshold) {
    command_detector det;
    std::vector<run_end> runs;
    for (std::int64_t w = 0; w < windows; ++w)
        if (auto end = step_detector(det, threshold, sums[w], std::int32_t(w * window_step))) runs.push_back(*end);
    return runs;
}

std::vector<detection> in_time_order(std::vector<detection> found) {
    // Runs are found in the order they end, which can differ from the order of their best windows:
    // one best at frame 10 but ending at 60 is found after one best at 30 that ends at 40.
    std::stable_sort(found.begin(), found.end(),
                     [](const detection& a, const detection& b) { return a.time < b.time; });
    return found;
}

std::string format_detection(const detection& d) {
    return std::to_string(d.time) + ' ' + std::string(d.word) + '\n';
}

}  // namespace spotter
