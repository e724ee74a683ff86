/*
 * Deals with runs of windows that stay below a word's threshold for more than twice its longest
 * template. long_run_ceiling works from the window sums and finds how high a threshold may go
 * before such a run appears; long_run_warnings looks at finished detections and words a message
 * for each one whose run is too long. Both decide through outlasts_template, so they agree on the
 * limit.
 */
#include "spotter/long_runs.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

namespace spotter {

// Slides a stretch over the windows and keeps its maximum in a deque, so each window enters and
// leaves once. `times` must ascend, as differences are unsigned. With `longest` 10, times 0, 10,
// 20, 30 and sums 5, 3, 4, 1, only the stretch 0 to 30 exceeds 20, and the ceiling is 5.
double long_run_ceiling(const double* sums, const std::uint64_t* times, std::int64_t windows, std::uint64_t longest) {
    auto height = [&](std::int64_t w) {
        // NaN compares false with everything and would upset the deque's order; as infinity it
        // also keeps its stretch from lowering the ceiling.
        return std::isnan(sums[w]) ? std::numeric_limits<double>::infinity() : sums[w];
    };
    double ceiling = std::numeric_limits<double>::infinity();
    // For each first window a, the shortest stretch a..b that is too long;
    // b only grows with a. `highest` holds the stretch's windows by falling sum.
    std::deque<std::int64_t> highest;
    std::int64_t b = 0;
    for (std::int64_t a = 0; a < windows; ++a) {
        while (b < windows && !outlasts_template(times[a], times[b], longest)) {
            while (!highest.empty() && height(highest.back()) <= height(b)) highest.pop_back();
            highest.push_back(b++);
        }
        if (b == windows) break;  // no stretch from a on is too long
        while (!highest.empty() && highest.front() < a) highest.pop_front();
        // Window b is what makes the stretch too long but is not in the deque yet, so its height
        // is added here. Longer stretches from a contain this one and cannot have a lower maximum,
        // so they need no look.
        ceiling = std::min(ceiling, std::max(highest.empty() ? height(b) : height(highest.front()), height(b)));
    }
    return ceiling;
}

namespace {

// Any finite double fits: at most 309 digits before the point.
std::string seconds(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::vector<std::string> long_run_warnings(const std::vector<detection>& found, const vocabulary& vocab,
                                           const std::vector<int>& longest, std::uint64_t frame_period) {
    std::vector<std::string> warnings;
    for (const detection& d : found) {
        const auto template_frames = std::uint64_t(longest[std::size_t(d.word_index)]);
        // Compared in frames, and a run of exactly twice the template passes. With 50 frames as
        // the longest template, starts 200 to 300 give no warning, while 200 to 320 do: at 10 ms a
        // frame, 1.20 s from 2.00 s.
        if (!outlasts_template(std::uint64_t(d.first_start), std::uint64_t(d.last_start), template_frames)) continue;
        const double seconds_a_frame = double(frame_period) / 1e7;
        // The run's starts are frame numbers and need the frame length, whereas d.time is already
        // in 100 ns units and is only divided by 1e7.
        warnings.push_back(vocab.words[std::size_t(d.word_index)].word + " stays below its threshold for " +
                           seconds(double(d.last_start - d.first_start) * seconds_a_frame) +
                           " s of window starts from " + seconds(double(d.first_start) * seconds_a_frame) +
                           " s, more than twice its longest template (" +
                           seconds(double(template_frames) * seconds_a_frame) +
                           " s): no evidence of the word; its line (" + seconds(double(d.time) / 1e7) +
                           " s) is written, but the threshold is likely too high");
    }
    return warnings;
}

}  // namespace spotter
