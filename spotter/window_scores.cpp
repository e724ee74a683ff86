#include "spotter/window_scores.h"

#include "spotter/dtw.h"

#include <algorithm>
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

// Windows per block: enough to amortise the distance rows shared by
// overlapping windows, few enough that the block's cost rows stay in cache,
// and small enough that every thread gets several blocks.
std::int64_t block_windows(std::int64_t windows, int longest, unsigned threads) {
    std::int64_t block = std::clamp<std::int64_t>(16384 / (longest + 1), 8, 512);
    const std::int64_t per_thread = (windows + 4 * threads - 1) / (4 * threads);
    return std::max<std::int64_t>(1, std::min(block, per_thread));
}

}  // namespace

window_scores score_windows(const feature_seq& speech, const std::vector<feature_seq>& templates,
                            unsigned threads) {
    int longest = 0;
    for (const auto& t : templates) longest = std::max(longest, t.frames);
    const std::int64_t windows = window_count(speech.frames, longest);

    window_scores scores;
    scores.templates = int(templates.size());
    scores.values.assign(std::size_t(windows) * templates.size(), 0.0f);
    if (windows == 0 || templates.empty()) return scores;

    const std::vector<float> coef_major = coefficient_major(speech.coefs.data(), speech.frames);
    threads = std::max(1u, threads);
    const std::int64_t block = block_windows(windows, longest, threads);
    const std::int64_t blocks = (windows + block - 1) / block;

    std::atomic<std::int64_t> next_block{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto worker = [&] {
        try {
            dtw_workspace work;
            for (std::int64_t b; (b = next_block.fetch_add(1)) < blocks;) {
                const std::int64_t w0 = b * block;
                const std::int64_t count = std::min(block, windows - w0);
                for (std::size_t k = 0; k < templates.size(); ++k) {
                    const feature_seq& t = templates[k];
                    match_windows(t.coefs.data(), t.frames, t.frames, coef_major.data(),
                                  std::size_t(speech.frames), w0 * window_step, count, window_step,
                                  scores.values.data() + std::size_t(w0) * templates.size() + k,
                                  templates.size(), work);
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
