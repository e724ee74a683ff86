/*
 * Checks the fast matcher against hand-computed costs and against the plain implementation in the
 * literal namespace, which serves as the oracle. Sequences are flat float arrays of 12
 * coefficients a frame, drawn from generators with fixed seeds so that a failure repeats. The
 * distance row, the single-pair matcher and the batched window matcher are compared with the
 * oracle by bit pattern, once for each kernel set the processor accepts. The chosen kernel set is
 * shared state that outlives a test, so the loop that switches it ends by selecting the widest one
 * again.
 */
#include "spotter/dtw.h"

#include "spotter/testing/literal_spotter.h"
#include "spotter/tests/random_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace spotter {
namespace {

// Frames whose coefficient 0 takes the given values and the rest are 0.
std::vector<float> coef0_frames(std::initializer_list<float> values) {
    // Each value becomes one frame of 12 floats, so {1, 2} gives 24 floats with 1 at index 0 and 2
    // at index 12.
    std::vector<float> v;
    for (float x : values) {
        v.push_back(x);
        v.insert(v.end(), 11, 0.0f);
    }
    return v;
}

std::uint32_t bits(float f) {
    std::uint32_t u;
    // Copying the bytes is defined behaviour, whereas reading a float through a cast integer
    // pointer would break the aliasing rules.
    std::memcpy(&u, &f, 4);
    return u;
}

// Equal bit patterns; any NaN matches any NaN.
::testing::AssertionResult same_value(float fast, float oracle) {
    // Stricter than ==, which would let 0.0 pass for -0.0. NaN needs its own test because two NaNs
    // can carry different bits.
    if ((std::isnan(fast) && std::isnan(oracle)) || bits(fast) == bits(oracle)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fast " << fast << " (0x" << std::hex << bits(fast) << ") vs literal "
                                         << oracle << " (0x" << bits(oracle) << ")";
}

// Runs the check with every kernel set this processor has.
template <class Check>
void for_each_kernel_set(Check check) {
    // A set that select_kernels refuses is skipped silently, so a pass covers only the sets of the
    // machine it ran on.
    for (kernel_set kernels : {kernel_set::baseline, kernel_set::avx2, kernel_set::avx512})
        if (select_kernels(kernels)) check(kernels);
    // The short circuit tries avx2 only when avx512 is refused.
    select_kernels(kernel_set::avx512) || select_kernels(kernel_set::avx2);
}

}  // namespace

// With one nonzero coefficient the distance is the absolute difference. For {1, 2, 3} against {4,
// 5, 6} the last cell costs 3, and the cheapest way there is template frame 2 on 4 and 3 on 5,
// which costs 2 + 2, so the result is 7. The costs are small whole numbers, so exact comparison
// holds.
TEST(Dtw, CoefficientZeroExamples) {
    struct Case { std::vector<float> tmpl, window; float result; } cases[] = {
        {coef0_frames({0, 1, 2, 3}), coef0_frames({0, 1, 2, 3}), 0.0f},
        {coef0_frames({0, 1, 2, 3}), coef0_frames({9, 0, 1, 2}), 1.0f},
        {coef0_frames({0, 1, 2, 3}), coef0_frames({9, 9, 0, 1}), 13.0f},
        {coef0_frames({0, 1, 2, 3}), coef0_frames({9, 9, 9, 0}), 22.0f},
        {coef0_frames({0, 1, 2, 3, 4}), coef0_frames({0, 0, 1, 2, 3}), 1.0f},
        {coef0_frames({1, 2, 3}), coef0_frames({4, 5, 6}), 7.0f},
    };
    literal::dp_matrix m;
    for (const auto& c : cases) {
        const int n = int(c.tmpl.size() / 12);
        EXPECT_EQ(dtw_match(c.tmpl.data(), n, c.window.data(), n), c.result);
        EXPECT_EQ(literal::dtw_match(m, c.tmpl.data(), n, c.window.data(), n), c.result);
    }
}

TEST(Dtw, ThreeFrameMatchIsLastCellPlusCheapestOfThreeStarts) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 200; ++trial) {
        const auto t = random_frames(rng, 3, value_kind::small_ints);
        const auto w = random_frames(rng, 3, value_kind::small_ints);
        // x counts template frames and y window frames. The three sums below start at cells (1,
        // 0), (0, 0) and (0, 1), each taking two steps to (2, 2).
        auto d = [&](int x, int y) { return frame_distance(&t[x * 12], &w[y * 12]); };
        const float expected =
            d(2, 2) + std::min({d(1, 0) + d(2, 1), d(0, 0) + d(1, 1), d(0, 1) + d(1, 2)});
        ASSERT_EQ(dtw_match(t.data(), 3, w.data(), 3), expected);
    }
}

TEST(Dtw, PathThatMustStartLateCostsAtLeastTheBarrier) {
    // Eight template frames against three window frames: two steps cover at
    // most four template frames, so a path would have to begin at template
    // frame 3 or later.
    const auto tmpl = coef0_frames({0, 1, 2, 3, 4, 5, 6, 7});
    // The window equals the template's last three frames, so a matcher that let a path begin
    // anywhere would return 0 here.
    const auto window = coef0_frames({5, 6, 7});
    literal::dp_matrix m;
    EXPECT_GE(dtw_match(tmpl.data(), 8, window.data(), 3), 1000000.0f);
    EXPECT_GE(literal::dtw_match(m, tmpl.data(), 8, window.data(), 3), 1000000.0f);
}

TEST(Dtw, DistanceRowMatchesFrameDistance) {
    // A failed ASSERT returns from the lambda only, so the remaining kernel sets still run.
    for_each_kernel_set([](kernel_set kernels) {
        std::mt19937 rng(7);
        for (value_kind kind : {value_kind::continuous, value_kind::wide_range, value_kind::specials}) {
            // 37 is no multiple of 2, 4, 8 or 16, so vectors of any of these widths leave a
            // remainder to handle.
            const int count = 37;
            const auto frame = random_frames(rng, 1, kind);
            const auto speech = random_frames(rng, count, kind);
            const auto coef_major = coefficient_major(speech.data(), count);
            std::vector<double> row(count);
            // The row is computed in double, and it has to equal the oracle's float only after
            // rounding to float.
            distance_row(frame.data(), coef_major.data(), count, row.data(), count);
            for (int t = 0; t < count; ++t)
                ASSERT_TRUE(same_value(float(row[t]), literal::frame_distance(frame.data(), &speech[t * 12])))
                    << "frame " << t << " kernels " << int(kernels);
        }
    });
}

TEST(Dtw, FastMatchEqualsLiteralOnRandomSequences) {
    // Covers templates shorter than, equal to and longer than the window, up to 250 frames, which
    // stays below the 260 given to the matrix.
    struct Sizes { int L, n; } sizes[] = {{3, 3}, {3, 7}, {7, 3}, {4, 4}, {5, 9}, {17, 17},
                                          {40, 33}, {64, 64}, {80, 80}, {199, 199}, {230, 230}, {250, 120},
                                          {6, 20}, {20, 6}, {30, 90}};
    for_each_kernel_set([&](kernel_set kernels) {
        std::mt19937 rng(11);
        literal::dp_matrix m(260);
        for (value_kind kind : {value_kind::continuous, value_kind::small_ints, value_kind::wide_range,
                                value_kind::specials}) {
            for (const auto& s : sizes) {
                for (int trial = 0; trial < 4; ++trial) {
                    const auto t = random_frames(rng, s.L, kind);
                    const auto w = random_frames(rng, s.n, kind);
                    ASSERT_TRUE(same_value(dtw_match(t.data(), s.L, w.data(), s.n),
                                           literal::dtw_match(m, t.data(), s.L, w.data(), s.n)))
                        << "L " << s.L << " n " << s.n << " kind " << int(kind) << " kernels " << int(kernels);
                }
            }
        }
    });
}

TEST(Dtw, WindowBatchEqualsLiteralPerWindow) {
    // Overlapping windows every 5 frames of one speech, as the driver uses
    // them, in several batches sharing one workspace.
    for_each_kernel_set([](kernel_set kernels) {
        std::mt19937 rng(5);
        literal::dp_matrix m;
        // One workspace serves all lengths and value kinds. After L = 45 the next kind starts
        // again at L = 3, so anything left over from a longer template would show in the scores.
        dtw_workspace work;
        for (value_kind kind : {value_kind::continuous, value_kind::small_ints, value_kind::wide_range}) {
            const int frames = 400;
            const auto speech = random_frames(rng, frames, kind);
            // The step of 5 matches the window starts w * 5 below, and 45 is the longest template,
            // so one phased speech serves every L.
            const phased_speech phased = phase_speech(speech.data(), frames, 5, 45);
            for (int L : {3, 12, 45}) {
                const auto tmpl = random_frames(rng, L, kind);
                // For L = 45 this gives 355 / 5 = 71 windows. The last starts at frame 350 and
                // ends at 395, inside the 400 frames. The batches are five of 13 and one of 6,
                // which is why the batch size is clipped.
                const std::int64_t windows = (frames - L) / 5;
                std::vector<float> scores(windows);
                // 13 windows a batch: one full lane group and a partial one.
                for (std::int64_t first = 0; first < windows; first += 13)
                    match_windows(tmpl.data(), L, L, phased, first, std::min<std::int64_t>(13, windows - first),
                                  &scores[first], 1, work);
                for (std::int64_t w = 0; w < windows; ++w)
                    ASSERT_TRUE(same_value(scores[w], literal::dtw_match(m, tmpl.data(), L, &speech[w * 5 * 12], L)))
                        << "L " << L << " window " << w << " kernels " << int(kernels);
            }
        }
    });
}

TEST(Dtw, CostsBelowTheBarrierStayExactWithoutBorderPaths) {
    // With only costs below the barrier asked for, cells that only border
    // cells reach are left out: a cost below the barrier (or NaN) is exact,
    // any other stays at or above it. Frames scaled so that costs fall on
    // both sides; a NaN in a frame here and there must not turn a NaN cost
    // into a number.
    for_each_kernel_set([](kernel_set kernels) {
        std::mt19937 rng(8);
        std::uniform_int_distribution<int> percent(0, 99);
        literal::dp_matrix m;
        dtw_workspace work;
        // One entry for each window of the largest batch, 13.
        const std::vector<double> never(13, std::numeric_limits<double>::infinity());
        // The callback refuses every stop, so the batch runs to its end and the final true, which
        // asks only for costs below the barrier, is what this test exercises.
        const early_stop no_stop{never.data(), [](std::int64_t, float) { return false; }, true};
        int below = 0, above = 0;
        struct Case { float scale; bool some_nan; } cases[] = {{1.0f, false}, {300.0f, false}, {3000.0f, false},
                                                               {1.0f, true}};
        for (const Case& c : cases) {
            const int frames = 400;
            auto speech = random_frames(rng, frames, value_kind::continuous);
            for (float& v : speech) v *= c.scale;
            if (c.some_nan)
                for (int f = 0; f < frames; ++f)
                    if (percent(rng) < 2) speech[std::size_t(f) * 12 + 3] = std::numeric_limits<float>::quiet_NaN();
            // Must follow the scaling and the NaNs, so that the batch and the oracle, which reads
            // speech directly, see the same frames.
            const phased_speech phased = phase_speech(speech.data(), frames, 5, 45);
            for (int L : {3, 12, 45}) {
                auto tmpl = random_frames(rng, L, value_kind::continuous);
                for (float& v : tmpl) v *= c.scale;
                const std::int64_t windows = (frames - L) / 5;
                std::vector<float> scores(windows);
                for (std::int64_t first = 0; first < windows; first += 13)
                    match_windows(tmpl.data(), L, L, phased, first, std::min<std::int64_t>(13, windows - first),
                                  &scores[first], 1, work, &no_stop);
                for (std::int64_t w = 0; w < windows; ++w) {
                    const float exact = literal::dtw_match(m, tmpl.data(), L, &speech[w * 5 * 12], L);
                    // Written as a negation so that NaN lands in this branch. With exact <
                    // dp_barrier a NaN would go to the other one, where ASSERT_GE fails on it.
                    if (!(exact >= dp_barrier)) {
                        ++below;
                        ASSERT_TRUE(same_value(scores[w], exact)) << "L " << L << " window " << w << " kernels "
                                                                  << int(kernels) << " scale " << c.scale;
                    } else {
                        ++above;
                        ASSERT_GE(scores[w], dp_barrier) << "L " << L << " window " << w << " scale " << c.scale;
                    }
                }
            }
        }
        // Guards the test itself: for every kernel set, the scales must yield enough costs on both
        // sides of the barrier, or one branch would hardly be tested.
        EXPECT_GE(below, 100);
        EXPECT_GE(above, 100);
    });
}

}  // namespace spotter
