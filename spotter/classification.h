#pragma once
// Classification of given segments: each segment of an annotation is
// assigned the word whose templates match it best, by the same DTW costs as
// spotting, the segment matched whole against each template. A word's cost
// is the mean of its `best_of` lowest template costs (all of them when it
// has fewer). A segment is rejected (assigned no word) when the runner-up's
// cost is less than `margin` times the best one's above it.
#include "labels/segment.h"
#include "spotter/htk_file.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

struct classification_options {
    int best_of = 1;
    double margin = 0;  // relative: 0.1 rejects a runner-up within 10 % of the best
};

struct classified_segment {
    std::uint64_t start = 0, end = 0;  // 100 ns units, as annotated
    std::string label;                 // the annotation's label
    int word = -1;                     // the vocabulary's word; -1: rejected or not matched
    double cost = 0;                   // the word's cost
    std::string note;                  // why no word was assigned, when none was
};

// The segments' frames are from round(start / period) up to, not including,
// round(end / period); a segment of fewer than 3 frames or reaching beyond
// the speech is not matched (its note says why).
std::vector<classified_segment> classify_segments(const feature_seq& speech,
                                                  const std::vector<feature_seq>& templates,
                                                  const vocabulary& vocab,
                                                  const std::vector<labels::Segment>& segments,
                                                  std::uint64_t frame_period,
                                                  const classification_options& options);

// Accuracy over the segments labelled with a word of the vocabulary (a
// rejected one counts as wrong), then the confusion table: one row per
// annotated word, one column per assigned word and one for rejected.
std::string classification_report(const std::vector<classified_segment>& segments, const vocabulary& vocab);

}  // namespace spotter
