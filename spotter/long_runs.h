#pragma once
// Runs that are no evidence of their word. Where a word is spoken once, the
// windows that start up to about one template length before or after it
// match it, so its run lasts about as long as its longest template; a run of
// windows below the threshold that lasts more than twice that (from the
// first window's start to the last one's) means that the threshold lets
// through speech at large, not the word.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

// Whether a run whose first and last windows start `first` and `last`
// (any one unit) lasts more than twice a template `longest` long.
inline bool outlasts_template(std::uint64_t first, std::uint64_t last, std::uint64_t longest) {
    return last - first > 2 * longest;
}

// The highest threshold at which no run of the windows outlasts twice
// `longest` (100 ns units, as `times`): the lowest, over every stretch of
// windows whose starts lie more than 2 x `longest` apart, of the stretch's
// highest sum (NaN counting as above everything). +inf when no stretch is
// that long.
double long_run_ceiling(const double* sums, const std::uint64_t* times, std::int64_t windows, std::uint64_t longest);

// One warning for each detection whose run outlasts twice its word's longest
// template (frames per word, as longest_template_per_word gives them): the
// word, where the run starts and how long it lasts, in seconds.
std::vector<std::string> long_run_warnings(const std::vector<detection>& found, const vocabulary& vocab,
                                           const std::vector<int>& longest, std::uint64_t frame_period);

}  // namespace spotter
