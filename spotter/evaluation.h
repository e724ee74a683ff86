#pragma once
// Detections scored against a reference. A detection hits a reference
// interval of its word when its time lies inside the interval widened by the
// tolerance on both sides (edges included); each interval is hit at most once,
// by the earliest detection in it, and later ones there are false alarms.
#include "labels/segment.h"
#include "spotter/command_detector.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

struct reference_interval {
    double start, end;  // 100 ns units
};

// The reference intervals of each word of the vocabulary, in time order;
// labels that name no word are left out.
std::vector<std::vector<reference_interval>> reference_by_word(const std::vector<labels::Segment>& reference,
                                                               const vocabulary& vocab);

struct word_counts {
    int reference = 0;
    int detections = 0;
    int hits = 0;

    int misses() const { return reference - hits; }
    int false_alarms() const { return detections - hits; }
    // 1 without detections: nothing was claimed wrongly.
    double precision() const { return detections ? double(hits) / detections : 1.0; }
    // 1 without reference intervals: nothing was there to miss.
    double recall() const { return reference ? double(hits) / reference : 1.0; }
    double f1() const {
        const double p = precision(), r = recall();
        return p + r > 0 ? 2 * p * r / (p + r) : 0.0;
    }
    word_counts& operator+=(const word_counts& o) {
        reference += o.reference;
        detections += o.detections;
        hits += o.hits;
        return *this;
    }
};

// One word's detection times (100 ns units, in time order) against its
// reference intervals (sorted by start); `tolerance` in 100 ns units.
word_counts score_word(const std::vector<std::uint64_t>& times, const std::vector<reference_interval>& reference,
                       double tolerance);

// Each word's detections against its reference intervals.
std::vector<word_counts> evaluate(const std::vector<detection>& found, const vocabulary& vocab,
                                  const std::vector<std::vector<reference_interval>>& reference, double tolerance);

// The table korvid prints: one line per word, then the total.
std::string evaluation_table(const vocabulary& vocab, const std::vector<word_counts>& counts);

// The same tab-separated (--evaluation), so that counts can be added up over
// sessions: word, reference, detections, hits, misses, false_alarms,
// precision, recall, F1; then the row TOTAL.
std::string evaluation_tsv(const vocabulary& vocab, const std::vector<word_counts>& counts);

// "detections\thits\tmisses\tfalse_alarms\tprecision\trecall\tF1" and one
// row's values under it, ratios with four decimals: the columns that the
// sweep table and the evaluation table share.
std::string count_columns_header();
std::string count_columns(const word_counts& c);

}  // namespace spotter
