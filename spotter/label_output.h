#pragma once
// The detections as labelled intervals: an HTK label file and a Praat
// TextGrid. A detection's interval starts at its best window's start and is
// as long as the word's longest template.
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

struct word_interval {
    std::uint64_t start;  // 100 ns units
    std::uint64_t end;
    int word;
    double sum;  // the best window's sum
};

// The detections' intervals in time order (ties in the order found).
// `longest` holds each word's longest template in frames.
std::vector<word_interval> detection_intervals(const std::vector<detection>& found, const std::vector<int>& longest,
                                               std::uint64_t frame_period);

// One list named after the speech file, "*/NAME.lab" for speech NAME.wav
// (so that lists of several recordings make one MLF), "*/full.lab" for
// standard input: "START END WORD SUM" per interval.
std::string mlf_text(const std::vector<word_interval>& intervals, const vocabulary& vocab, const std::string& speech);

// "\"*/NAME.lab\"" for `speech`; "\"*/full.lab\"" for "-" or a name a
// pattern line cannot carry.
std::string mlf_pattern(const std::string& speech);

// Praat's long text form, UTF-8: one interval tier per word, named after it,
// holding its intervals with empty ones between them, from 0 to `length`
// (100 ns units). Where a word's intervals overlap, the earlier one ends
// where the next begins, as a tier cannot hold overlapping intervals.
std::string textgrid_text(const std::vector<word_interval>& intervals, const vocabulary& vocab,
                          std::uint64_t length);

}  // namespace spotter
