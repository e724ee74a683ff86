#include "spotter/sweep.h"

#include "spotter/competition.h"
#include "spotter/long_runs.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace spotter {
namespace {

// The smallest and largest finite sums of a word over all sessions (speech
// with infinite or NaN values gives such sums, which no threshold can step
// through); false when none is left.
bool sum_range(const std::vector<sweep_session>& sessions, std::size_t word, double& low, double& high) {
    low = std::numeric_limits<double>::infinity();
    high = -low;
    for (const sweep_session& s : sessions) {
        const double* sums = s.sums->of(word);
        for (std::int64_t w = 0; w < s.sums->windows; ++w) {
            if (!std::isfinite(sums[w])) continue;
            low = std::min(low, sums[w]);
            high = std::max(high, sums[w]);
        }
    }
    return low <= high;
}

// Step i of `sweep_steps` from low to high, the last one exactly high.
double step(double low, double high, int i) {
    return i == sweep_steps - 1 ? high : low + (high - low) * i / (sweep_steps - 1);
}

// The runs of one word's sums at `threshold` that end before the windows run
// out, as the detectors find them: each run's best window and its sum.
struct run_window {
    std::int64_t window;
    double sum;
};
std::vector<run_window> runs(const double* sums, std::int64_t windows, double threshold) {
    command_detector det;
    std::vector<run_window> out;
    for (std::int64_t w = 0; w < windows; ++w)
        if (auto end = step_detector(det, threshold, sums[w], std::int32_t(w))) out.push_back({end->start_frame, end->sum});
    return out;
}

word_counts word_alone(const std::vector<sweep_session>& sessions, std::size_t word, double threshold,
                       double tolerance) {
    word_counts total;
    for (const sweep_session& s : sessions) {
        std::vector<std::uint64_t> times;
        for (const run_window& r : runs(s.sums->of(word), s.sums->windows, threshold))
            times.push_back((*s.times)[std::size_t(r.window)]);
        total += score_word(times, (*s.reference)[word], tolerance);
    }
    return total;
}

// Every word's counts at `thresholds` with all words competing.
std::vector<word_counts> words_competing(const std::vector<sweep_session>& sessions,
                                         const std::vector<double>& thresholds, double tolerance) {
    std::vector<word_counts> total(thresholds.size());
    for (const sweep_session& s : sessions) {
        std::vector<contender> contenders;
        for (std::size_t word = 0; word < thresholds.size(); ++word)
            for (const run_window& r : runs(s.sums->of(word), s.sums->windows, thresholds[word]))
                contenders.push_back({(*s.times)[std::size_t(r.window)], int(word), r.sum / thresholds[word]});
        const std::vector<bool> kept = compete(contenders);
        std::vector<std::vector<std::uint64_t>> times(thresholds.size());
        for (std::size_t i = 0; i < contenders.size(); ++i)
            if (kept[i]) times[std::size_t(contenders[i].word)].push_back(contenders[i].time);
        for (std::size_t word = 0; word < thresholds.size(); ++word)
            total[word] += score_word(times[word], (*s.reference)[word], tolerance);
    }
    return total;
}

// The highest threshold at which no run of the word outlasts twice its
// longest template in any session.
double word_ceiling(const std::vector<sweep_session>& sessions, std::size_t word) {
    double ceiling = std::numeric_limits<double>::infinity();
    for (const sweep_session& s : sessions) {
        if (!s.longest || word >= s.longest->size() || (*s.longest)[word] == 0) continue;
        ceiling = std::min(ceiling, long_run_ceiling(s.sums->of(word), s.times->data(), s.sums->windows,
                                                     (*s.longest)[word]));
    }
    return ceiling;
}

// F1 of a threshold that cannot be chosen: below every real one.
constexpr double excluded = -1;

// Of values in sweep order, the best one; among equal ones the middle of the
// first unbroken stretch of them, the step farthest from its edges.
std::size_t best_step(const std::vector<double>& f1) {
    std::size_t first = 0;
    for (std::size_t i = 1; i < f1.size(); ++i)
        if (f1[i] > f1[first]) first = i;
    std::size_t last = first;
    while (last + 1 < f1.size() && f1[last + 1] == f1[first]) ++last;
    return (first + last) / 2;
}

// Each word's 200 rows alone, and its best row.
sweep_result words_alone(const std::vector<sweep_session>& sessions, const vocabulary& vocab, double tolerance) {
    sweep_result result;
    for (std::size_t word = 0; word < vocab.words.size(); ++word) {
        double low, high;
        if (!sum_range(sessions, word, low, high)) continue;
        const double ceiling = word_ceiling(sessions, word);
        std::vector<double> f1;
        double best_excluded = excluded;
        for (int i = 0; i < sweep_steps; ++i) {
            const double threshold = step(low, high, i);
            result.rows.push_back({int(word), threshold, word_alone(sessions, word, threshold, tolerance)});
            const double value = result.rows.back().counts.f1();
            f1.push_back(threshold <= ceiling ? value : excluded);
            if (threshold > ceiling) best_excluded = std::max(best_excluded, value);
        }
        const std::size_t chosen = best_step(f1);
        result.best.push_back(result.rows[result.rows.size() - sweep_steps + chosen]);
        result.best.back().capped = best_excluded > f1[chosen];
    }
    return result;
}

// The second sweep: one factor on every word's best threshold alone.
sweep_result factor_sweep(const std::vector<sweep_session>& sessions, const vocabulary& vocab,
                          const std::vector<sweep_row>& alone, double tolerance) {
    // Words without a finite sum are never detected, whatever the factor.
    std::vector<double> base(vocab.words.size(), -std::numeric_limits<double>::infinity());
    for (const sweep_row& r : alone) base[std::size_t(r.word)] = r.threshold;
    std::vector<double> ceiling(vocab.words.size());
    for (const sweep_row& r : alone) ceiling[std::size_t(r.word)] = word_ceiling(sessions, std::size_t(r.word));
    std::vector<std::vector<sweep_row>> by_word(vocab.words.size());
    std::vector<double> total_f1;
    double best_excluded = excluded;
    for (int i = 0; i < sweep_steps; ++i) {
        const double factor = step(compete_factor_low, compete_factor_high, i);
        std::vector<double> thresholds;
        for (const double t : base) thresholds.push_back(t * factor);
        const std::vector<word_counts> counts = words_competing(sessions, thresholds, tolerance);
        word_counts total;
        bool allowed = true;
        for (const sweep_row& r : alone) {
            const auto w = std::size_t(r.word);
            by_word[w].push_back({r.word, thresholds[w], counts[w]});
            total += counts[w];
            allowed = allowed && thresholds[w] <= ceiling[w];
        }
        total_f1.push_back(allowed ? total.f1() : excluded);
        if (!allowed) best_excluded = std::max(best_excluded, total.f1());
    }
    const std::size_t chosen = best_step(total_f1);
    sweep_result result;
    for (const auto& rows : by_word) {
        if (rows.empty()) continue;
        result.rows.insert(result.rows.end(), rows.begin(), rows.end());
        result.best.push_back(rows[chosen]);
        result.best.back().capped = best_excluded > total_f1[chosen];
    }
    return result;
}

}  // namespace

std::vector<std::uint64_t> window_times(std::int64_t windows, std::uint64_t frame_period) {
    std::vector<std::uint64_t> times;
    for (std::int64_t w = 0; w < windows; ++w) times.push_back(std::uint64_t(w * window_step) * frame_period);
    return times;
}

sweep_result sweep_thresholds(const std::vector<sweep_session>& sessions, const vocabulary& vocab, double tolerance,
                              bool compete_words) {
    sweep_result alone = words_alone(sessions, vocab, tolerance);
    if (!compete_words) return alone;
    return factor_sweep(sessions, vocab, alone.best, tolerance);
}

std::string sweep_table(const std::vector<sweep_row>& rows, const vocabulary& vocab) {
    std::string out = "word\tthreshold\t" + count_columns_header() + '\n';
    for (const sweep_row& r : rows)
        out += vocab.words[std::size_t(r.word)].word + '\t' + shortest_double(r.threshold) + '\t' +
               count_columns(r.counts) + '\n';
    return out;
}

std::string best_threshold_lines(const std::vector<sweep_row>& best, const vocabulary& vocab) {
    std::string out;
    for (const sweep_row& r : best) {
        char note[160];
        std::snprintf(note, sizeof note, "  # F1 %.3f: hits %d, misses %d, false alarms %d%s\n", r.counts.f1(),
                      r.counts.hits, r.counts.misses(), r.counts.false_alarms(),
                      r.capped ? "; higher thresholds scored better but let runs outlast twice the longest template"
                               : "");
        out += vocabulary_line(vocab, vocab.words[std::size_t(r.word)], r.threshold) + note;
    }
    return out;
}

}  // namespace spotter
