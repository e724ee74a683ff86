#include "spotter/window_scores.h"

#include "spotter/dtw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace spotter {

std::int64_t window_count(std::int64_t speech_frames, std::int64_t longest_template) {
    const std::int64_t room = speech_frames - longest_template;
    return room > 0 ? (room - 1) / window_step + 1 : 0;
}

namespace {

// Windows per block, in whole lane groups: enough to amortise the distance
// rows shared by overlapping windows, few enough that the block's cost rows
// stay in cache, and small enough that every thread gets several blocks.
std::int64_t block_windows(std::int64_t windows, int longest, unsigned threads) {
    const std::int64_t block = std::clamp<std::int64_t>(8192 / (longest + 1), 1, 16) * dtw_lanes;
    const std::int64_t per_thread = (windows + 4 * threads - 1) / (4 * threads);
    const std::int64_t groups = (std::min(block, per_thread) + dtw_lanes - 1) / dtw_lanes;
    return std::max<std::int64_t>(1, groups) * dtw_lanes;
}

// The words each template counts for.
std::vector<std::vector<const vocabulary_word*>> words_of_templates(const vocabulary& vocab, std::size_t templates) {
    std::vector<std::vector<const vocabulary_word*>> out(templates);
    for (const vocabulary_word& word : vocab.words)
        for (int t : word.templates)
            if (std::size_t(t) < templates &&
                std::find(out[std::size_t(t)].begin(), out[std::size_t(t)].end(), &word) == out[std::size_t(t)].end())
                out[std::size_t(t)].push_back(&word);
    return out;
}

// Templates in the order they are matched: shortest first, as a short
// template that settles its words spares the longer ones all their work.
std::vector<int> match_order(const std::vector<feature_seq>& templates) {
    std::vector<int> order(templates.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = int(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return templates[std::size_t(a)].frames < templates[std::size_t(b)].frames; });
    return order;
}

// Template t's term in a word's sum of window w while template k is being
// matched: templates matched before k (rank below k's) hold their scores
// (+inf if stopped), the others count as 0.
double known_score(const std::vector<int>& rank, const window_scores& scores, std::int64_t w, int t, int k) {
    return rank[std::size_t(t)] < rank[std::size_t(k)] ? double(scores.at(w, t)) : 0.0;
}

// Whether template k's score of window w can no longer bring any of its
// words below the threshold, if the score is at least `bound`. The word's
// sum is formed as sum_words forms it, and is monotone in every term.
bool words_settled(const std::vector<const vocabulary_word*>& words, const std::vector<int>& rank,
                   const window_scores& scores, std::int64_t w, int k, float bound) {
    for (const vocabulary_word* word : words) {
        double sum = 0;
        bool first = true;
        for (int t : word->templates) {
            const double v = t == k ? double(bound) : known_score(rank, scores, w, t, k);
            sum = first ? v : sum + v;
            first = false;
        }
        if (!(sum >= word->threshold)) return false;
    }
    return true;
}

// A cost below which template k's score of window w certainly leaves one
// of its words unsettled, so that words_settled need only be asked from
// there on. A word's sum with the score in k's c places is c * score plus
// its other terms; the margin covers the rounding of the sum's additions.
double settle_floor(const std::vector<const vocabulary_word*>& words, const std::vector<int>& rank,
                    const window_scores& scores, std::int64_t w, int k) {
    double floor = -std::numeric_limits<double>::infinity();
    for (const vocabulary_word* word : words) {
        double others = 0;
        int places = 0;
        for (int t : word->templates) {
            if (t == k) ++places;
            else others += known_score(rank, scores, w, t, k);
        }
        if (std::isnan(others)) return std::numeric_limits<double>::infinity();  // it never settles
        if (std::isinf(others)) continue;  // settled whatever the score
        const double margin = (std::fabs(word->threshold) + others) * 0x1p-40;
        floor = std::max(floor, (word->threshold - others) / places - margin);
    }
    return floor;
}

}  // namespace

window_scores score_windows(const feature_seq& speech, const std::vector<feature_seq>& templates,
                            unsigned threads, const vocabulary* stop_for) {
    int longest = 0;
    for (const auto& t : templates) longest = std::max(longest, t.frames);
    const std::int64_t windows = window_count(speech.frames, longest);

    window_scores scores;
    scores.templates = int(templates.size());
    scores.values.assign(std::size_t(windows) * templates.size(), 0.0f);
    if (windows == 0 || templates.empty()) return scores;

    const phased_speech phased = phase_speech(speech.coefs.data(), speech.frames, window_step, longest);
    const std::vector<int> order = match_order(templates);
    std::vector<int> rank(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) rank[std::size_t(order[i])] = int(i);
    const auto words = stop_for ? words_of_templates(*stop_for, templates.size())
                                : std::vector<std::vector<const vocabulary_word*>>{};
    threads = std::max(1u, threads);
    const std::int64_t block = block_windows(windows, longest, threads);
    const std::int64_t blocks = (windows + block - 1) / block;

    // Word sums are never negative, so a cost of dp_barrier or more keeps
    // every word at or above a threshold that is not above it.
    const bool below_barrier =
        stop_for && std::all_of(stop_for->words.begin(), stop_for->words.end(),
                                [](const vocabulary_word& w) { return w.threshold <= double(dp_barrier); });

    std::atomic<std::int64_t> next_block{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto worker = [&] {
        try {
            dtw_workspace work;
            std::vector<double> floors(std::size_t(block), 0.0);
            for (std::int64_t b; (b = next_block.fetch_add(1)) < blocks;) {
                const std::int64_t w0 = b * block;
                const std::int64_t count = std::min(block, windows - w0);
                for (const int ordered : order) {
                    const auto k = std::size_t(ordered);
                    const feature_seq& t = templates[k];
                    early_stop stop{floors.data(),
                                    [&, k](std::int64_t w, float bound) {
                                        return words_settled(words[k], rank, scores, w, int(k), bound);
                                    },
                                    below_barrier};
                    if (stop_for)
                        for (std::int64_t w = 0; w < count; ++w)
                            floors[std::size_t(w)] = settle_floor(words[k], rank, scores, w0 + w, int(k));
                    match_windows(t.coefs.data(), t.frames, t.frames, phased, w0, count,
                                  scores.values.data() + std::size_t(w0) * templates.size() + k,
                                  templates.size(), work, stop_for ? &stop : nullptr);
                }
            }
        } catch (...) {
            std::lock_guard lock(failure_mutex);
            if (!failure) failure = std::current_exception();
            next_block = blocks;
        }
    };

    const unsigned spawned = unsigned(std::min<std::int64_t>(threads, blocks)) - 1;
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < spawned; ++i) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
    if (failure) std::rethrow_exception(failure);
    return scores;
}

}  // namespace spotter
