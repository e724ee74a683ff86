#pragma once
// Scores of every window position against every template.
#include "spotter/htk_file.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <vector>

namespace spotter {

constexpr int window_step = 5;  // frames between successive window starts

struct window_scores {
    int templates = 0;
    huge_vector<float> values;  // window-major: values[w * templates + k]

    std::int64_t windows() const { return templates ? std::int64_t(values.size()) / templates : 0; }
    float at(std::int64_t w, int k) const { return values[std::size_t(w) * templates + k]; }
};

// Windows start at 0, 5, 10, ... while the start is below
// speech_frames - longest_template, so every window lies inside the speech.
std::int64_t window_count(std::int64_t speech_frames, std::int64_t longest_template);

// Runs the matcher for every window and template; window w starts at frame
// w * window_step and is as long as the template. The work is spread over
// `threads` threads; the result does not depend on their number.
//
// Given the vocabulary whose words the scores are summed for, a window's
// matches may stop as soon as each word they count for is known to stay at
// or above its threshold there; such scores are +inf (or a true cost), so
// that every sum below a threshold, and only those, comes out as without.
window_scores score_windows(const feature_seq& speech, const std::vector<feature_seq>& templates,
                            unsigned threads, const vocabulary* stop_for = nullptr);

}  // namespace spotter
