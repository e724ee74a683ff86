#pragma once
// Words that compete (--compete): where detections of different words claim
// the same stretch of speech, only the one whose best window sum is lowest
// relative to its own word's threshold is kept. Two detections claim the same
// stretch when their best windows start less than 0.4 s apart.
//
// The distance was chosen on streams of spoken digits by two speakers (three
// templates a word, thresholds swept on one stream): 0.35 s to 0.45 s gave the
// best F1 there, windows that overlap at all (as long as each word's longest
// template) did no better, and 0.25 s or 0.8 s did worse.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <vector>

namespace spotter {

constexpr std::uint64_t compete_distance = 4000000;  // 100 ns units: 0.4 s

// A detection as the competition sees it.
struct contender {
    std::uint64_t time;  // best window start, 100 ns units
    int word;
    double ratio;  // best window sum / the word's threshold
};

// Whether each contender is kept. The lowest ratio goes first (ties: the
// earlier, then the word listed first) and is kept unless a kept detection of
// another word starts less than compete_distance from it.
std::vector<bool> compete(const std::vector<contender>& contenders);

// The detections that the competition keeps, in their order.
std::vector<detection> compete(const std::vector<detection>& found, const vocabulary& vocab);

}  // namespace spotter
