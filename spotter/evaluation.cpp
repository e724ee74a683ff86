/*
 * Counts how detections agree with labelled intervals, word by word, and lays the counts out as
 * text. Everything is indexed by a word's position in the vocabulary: evaluate groups the
 * detections that way and gives each group, with the intervals that reference_by_word put under
 * the same index, to score_word. The two table writers walk the resulting counts by the same
 * index, so all of these must be built from one vocabulary.
 */
#include "spotter/evaluation.h"

#include <algorithm>
#include <cstdio>

namespace spotter {

std::vector<std::vector<reference_interval>> reference_by_word(const std::vector<labels::Segment>& reference,
                                                               const vocabulary& vocab) {
    std::vector<std::vector<reference_interval>> by_word(vocab.words.size());
    // The search goes on after a match, so a word listed twice in the vocabulary gets the interval
    // under both indexes.
    for (const labels::Segment& s : reference)
        for (std::size_t w = 0; w < vocab.words.size(); ++w)
            if (s.label == vocab.words[w].word) by_word[w].push_back({s.start, s.end});
    // score_word depends on the order by start: its scan stops at the first interval that starts
    // too late.
    for (auto& intervals : by_word)
        std::stable_sort(intervals.begin(), intervals.end(),
                         [](const reference_interval& a, const reference_interval& b) { return a.start < b.start; });
    return by_word;
}

// With tolerance 10 and one interval from 100 to 200, a detection at 95 hits it, since 90 <= 95; a
// second at 150 finds it taken and counts as a false alarm.
word_counts score_word(const std::vector<std::uint64_t>& times, const std::vector<reference_interval>& reference,
                       double tolerance) {
    word_counts c;
    c.reference = int(reference.size());
    c.detections = int(times.size());
    std::vector<bool> hit(reference.size(), false);
    // Times rise and intervals are sorted by start, so intervals that ended
    // before one detection are out of reach of every later one: the scan
    // starts past them and stops at the first interval that starts too late.
    std::size_t live = 0;
    for (const std::uint64_t t : times) {
        const double at = double(t);
        while (live < reference.size() && (hit[live] || reference[live].end + tolerance < at)) ++live;
        // The interval at live is unhit and has not ended, so this detection takes it if it starts
        // in time.
        for (std::size_t r = live; r < reference.size() && reference[r].start - tolerance <= at; ++r) {
            if (hit[r] || at > reference[r].end + tolerance) continue;
            hit[r] = true;
            ++c.hits;
            // A detection claims one interval at most, so two overlapping intervals need two
            // detections.
            break;
        }
    }
    return c;
}

// Needs one reference entry per vocabulary word, and every word_index must lie inside the
// vocabulary: both are used as indexes unchecked.
std::vector<word_counts> evaluate(const std::vector<detection>& found, const vocabulary& vocab,
                                  const std::vector<std::vector<reference_interval>>& reference, double tolerance) {
    std::vector<std::vector<std::uint64_t>> times(vocab.words.size());
    for (const detection& d : found) times[std::size_t(d.word_index)].push_back(d.time);
    std::vector<word_counts> counts;
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        // Detections may come in any order, but score_word needs rising times.
        std::sort(times[w].begin(), times[w].end());
        counts.push_back(score_word(times[w], reference[w], tolerance));
    }
    return counts;
}

std::string evaluation_table(const vocabulary& vocab, const std::vector<word_counts>& counts) {
    // Five is the length of "total", the longest fixed entry of the first column, so the
    // subtraction in padded cannot wrap below zero.
    std::size_t width = 5;
    for (const vocabulary_word& w : vocab.words) width = std::max(width, w.word.size());
    std::string out;
    // Words come from the vocabulary file, so only the numbers go through
    // a buffer of fixed size.
    auto padded = [&](const std::string& word) { return word + std::string(width - word.size(), ' '); };
    auto line = [&](const std::string& word, const word_counts& c) {
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, " %9d %10d %6d %6d %12d %9.3f %6.3f %6.3f\n", c.reference,
                      c.detections, c.hits, c.misses(), c.false_alarms(), c.precision(), c.recall(), c.f1());
        out += padded(word) + numbers;
    };
    out += padded("word") + "  reference detections   hits misses false_alarms precision recall     F1\n";
    // The total's ratios come from summed counts, not from averaging the rows: words with 1 hit in
    // 1 detection and 1 hit in 3 give precision 2/4 = 0.5, not 0.667.
    word_counts total;
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        line(vocab.words[w].word, counts[w]);
        total += counts[w];
    }
    line("total", total);
    return out;
}

std::string count_columns_header() { return "detections\thits\tmisses\tfalse_alarms\tprecision\trecall\tF1"; }

std::string count_columns(const word_counts& c) {
    char ratios[96];
    std::snprintf(ratios, sizeof ratios, "\t%.4f\t%.4f\t%.4f", c.precision(), c.recall(), c.f1());
    return std::to_string(c.detections) + '\t' + std::to_string(c.hits) + '\t' + std::to_string(c.misses()) + '\t' +
           std::to_string(c.false_alarms()) + ratios;
}

std::string evaluation_tsv(const vocabulary& vocab, const std::vector<word_counts>& counts) {
    std::string out = "word\treference\t" + count_columns_header() + '\n';
    word_counts total;
    auto row = [&](const std::string& word, const word_counts& c) {
        out += word + '\t' + std::to_string(c.reference) + '\t' + count_columns(c) + '\n';
    };
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        row(vocab.words[w].word, counts[w]);
        total += counts[w];
    }
    row("TOTAL", total);
    return out;
}

}  // namespace spotter
