#include "spotter/sweep.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace spotter {
namespace {

// The smallest and largest finite sums (speech with infinite or NaN values
// gives such sums, which no threshold can step through); false when none is left.
bool sum_range(const double* sums, std::int64_t windows, double& low, double& high) {
    low = std::numeric_limits<double>::infinity();
    high = -low;
    for (std::int64_t w = 0; w < windows; ++w) {
        if (!std::isfinite(sums[w])) continue;
        low = std::min(low, sums[w]);
        high = std::max(high, sums[w]);
    }
    return low <= high;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

std::vector<sweep_row> sweep_thresholds(const word_sums& sums, const vocabulary& vocab,
                                        const std::vector<std::vector<reference_interval>>& reference,
                                        double tolerance, std::uint64_t frame_period) {
    std::vector<sweep_row> rows;
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        double low, high;
        if (!sum_range(sums.of(w), sums.windows, low, high)) continue;
        for (int i = 0; i < sweep_steps; ++i) {
            const double threshold = i == sweep_steps - 1 ? high : low + (high - low) * i / (sweep_steps - 1);
            std::vector<std::uint64_t> times;
            for (const run_end& r : word_runs(sums.of(w), sums.windows, threshold))
                times.push_back(std::uint64_t(r.start_frame) * frame_period);
            rows.push_back({int(w), threshold, score_word(times, reference[w], tolerance)});
        }
    }
    return rows;
}

std::string sweep_table(const std::vector<sweep_row>& rows, const vocabulary& vocab) {
    std::string out = "word\tthreshold\tdetections\thits\tmisses\tfalse_alarms\tprecision\trecall\tF1\n";
    for (const sweep_row& r : rows) {
        const word_counts& c = r.counts;
        out += vocab.words[std::size_t(r.word)].word + '\t' + shortest_double(r.threshold) + '\t' +
               std::to_string(c.detections) + '\t' + std::to_string(c.hits) + '\t' + std::to_string(c.misses()) +
               '\t' + std::to_string(c.false_alarms()) + '\t' + fixed(c.precision()) + '\t' + fixed(c.recall()) +
               '\t' + fixed(c.f1()) + '\n';
    }
    return out;
}

std::vector<sweep_row> best_rows(const std::vector<sweep_row>& rows, const vocabulary& vocab) {
    std::vector<sweep_row> best;
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        std::vector<const sweep_row*> own;
        for (const sweep_row& r : rows)
            if (r.word == int(w)) own.push_back(&r);
        if (own.empty()) continue;
        std::size_t first = 0;
        for (std::size_t i = 1; i < own.size(); ++i)
            if (own[i]->counts.f1() > own[first]->counts.f1()) first = i;
        std::size_t last = first;
        while (last + 1 < own.size() && own[last + 1]->counts.f1() == own[first]->counts.f1()) ++last;
        best.push_back(*own[(first + last) / 2]);
    }
    return best;
}

std::string best_threshold_lines(const std::vector<sweep_row>& best, const vocabulary& vocab) {
    std::string out;
    for (const sweep_row& r : best) {
        char note[96];
        std::snprintf(note, sizeof note, "  # F1 %.3f: hits %d, misses %d, false alarms %d\n", r.counts.f1(),
                      r.counts.hits, r.counts.misses(), r.counts.false_alarms());
        out += vocabulary_line(vocab, vocab.words[std::size_t(r.word)], r.threshold) + note;
    }
    return out;
}

}  // namespace spotter
