// Words that compete for a stretch of speech, and sweeps over several
// sessions: the detection rules applied to sums, without the matcher.
#include "spotter/competition.h"
#include "spotter/search_coverage.h"
#include "spotter/sweep.h"

#include <gtest/gtest.h>

#include <random>

namespace spotter {
namespace {

constexpr std::uint64_t second = 10000000;  // 100 ns units

std::vector<std::uint64_t> times_of(const std::vector<detection>& found) {
    std::vector<std::uint64_t> times;
    for (const detection& d : found) times.push_back(d.time);
    return times;
}

}  // namespace

TEST(Compete, TheLowestSumForItsThresholdKeepsTheStretch) {
    const vocabulary v = parse_vocabulary("A 100 a.mfc\nB 200 b.mfc\nC 50 c.mfc\n", "v.txt");
    auto d = [](double seconds, int word, double sum) {
        return detection{std::uint64_t(seconds * second), "", word, 0, sum};
    };
    struct Case {
        const char* name;
        std::vector<detection> found;
        std::vector<std::uint64_t> kept;
    } cases[] = {
        {"A at 0.5 of its threshold beats B at 0.6 of its own, though B's sum is larger",
         {d(1.0, 0, 50), d(1.2, 1, 120)}, {10000000}},
        {"the other way round", {d(1.0, 0, 70), d(1.2, 1, 120)}, {12000000}},
        {"0.4 s apart: different stretches", {d(1.0, 0, 50), d(1.4, 1, 120)}, {10000000, 14000000}},
        {"just under 0.4 s apart", {d(1.0, 0, 50), d(1.3999999, 1, 120)}, {10000000}},
        {"one word twice: both kept", {d(1.0, 0, 50), d(1.1, 0, 60)}, {10000000, 11000000}},
        {"a loser claims nothing: C loses to A, so B, 0.5 s from A, stays",
         {d(1.0, 0, 20), d(1.3, 2, 15), d(1.5, 1, 20)}, {10000000, 15000000}},
        {"equal ratios: the earlier is kept", {d(2.0, 1, 100), d(1.9, 0, 50)}, {19000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(times_of(compete(c.found, v)), c.kept);
    }
}

TEST(Sweep, CompetingWordsShareOneFactorOnTheirOwnBestThresholds) {
    // A is spoken at windows 10, 30 and 50; B at 20 and 40. B's sums also dip
    // at A's places (its false alarms alone), yet less far below its
    // threshold than A's own, so that the competition removes them.
    const vocabulary v = parse_vocabulary("A a.mfc\nB b.mfc\n", "v.txt");
    word_sums sums{60, {}};
    sums.values.assign(120, 1000.0);
    double* a = sums.values.data();
    double* b = a + 60;
    for (const int w : {10, 30, 50}) a[w] = 100, b[w] = 300;
    for (const int w : {20, 40}) b[w] = 200;
    const std::vector<std::uint64_t> times = window_times(60, 100000);  // 50 ms apart
    const std::vector<std::vector<reference_interval>> reference = {
        {{5e6, 5.5e6}, {15e6, 15.5e6}, {25e6, 25.5e6}}, {{10e6, 10.5e6}, {20e6, 20.5e6}}};
    const std::vector<sweep_session> run = {{&sums, &times, &reference}};

    const sweep_result alone = sweep_thresholds(run, v, 0, false);
    ASSERT_EQ(alone.best.size(), 2u);
    EXPECT_EQ(alone.best[1].counts.false_alarms(), 0) << "alone, B's best threshold lies below A's places";
    EXPECT_LT(alone.best[1].threshold, 300);

    const sweep_result competing = sweep_thresholds(run, v, 0, true);
    ASSERT_EQ(competing.rows.size(), 400u);
    for (int i = 0; i < 200; ++i) {
        const double factor = 0.5 + 1.5 * i / 199;
        EXPECT_DOUBLE_EQ(competing.rows[std::size_t(i)].threshold, alone.best[0].threshold * factor);
        EXPECT_DOUBLE_EQ(competing.rows[std::size_t(200 + i)].threshold, alone.best[1].threshold * factor);
    }
    // Where B's threshold rises above 300 it fires at A's places, but loses
    // them to A: B stays free of false alarms wherever A is found (at the
    // highest factors A's threshold lies above all its sums, and its run
    // never ends).
    int rising = 0;
    for (std::size_t i = 0; i < 200; ++i) {
        if (competing.rows[i].counts.hits < 3) continue;
        EXPECT_EQ(competing.rows[200 + i].counts.false_alarms(), 0) << i;
        rising += competing.rows[200 + i].threshold > 300;
    }
    EXPECT_GT(rising, 10);
    ASSERT_EQ(competing.best.size(), 2u);
    for (const sweep_row& r : competing.best) EXPECT_EQ(r.counts.f1(), 1.0) << r.word;
}

TEST(Sweep, PooledSessionsCountAsTheirConcatenation) {
    // Two sessions of random sums, each ending on the largest sum of all so
    // that no run is open at its end; the concatenation puts the second after
    // the first, its times and reference moved by 100 s.
    const vocabulary v = parse_vocabulary("A a.mfc\nB b.mfc\nC c.mfc\n", "v.txt");
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> sum(100, 1000);
    auto session = [&](std::int64_t windows) {
        word_sums s{windows, {}};
        for (std::size_t w = 0; w < v.words.size(); ++w)
            for (std::int64_t i = 0; i < windows; ++i) s.values.push_back(i + 1 == windows ? 2000.0 : sum(rng));
        return s;
    };
    auto reference = [&](double offset) {
        std::vector<std::vector<reference_interval>> r(v.words.size());
        for (auto& word : r)
            for (double t = 1; t < 30; t += 1 + 2 * sum(rng) / 1000) word.push_back({(offset + t) * 1e7, (offset + t + 0.3) * 1e7});
        return r;
    };
    const word_sums one = session(600), two = session(450);
    const std::vector<std::uint64_t> times_one = window_times(600, 100000), times_two = window_times(450, 100000);
    const auto reference_one = reference(0), reference_two = reference(0);

    word_sums joined{1050, {}};
    for (std::size_t w = 0; w < v.words.size(); ++w) {
        joined.values.insert(joined.values.end(), one.of(w), one.of(w) + 600);
        joined.values.insert(joined.values.end(), two.of(w), two.of(w) + 450);
    }
    std::vector<std::uint64_t> joined_times = times_one;
    for (const std::uint64_t t : times_two) joined_times.push_back(t + 100 * second);
    auto joined_reference = reference_one;
    for (std::size_t w = 0; w < v.words.size(); ++w)
        for (const reference_interval& r : reference_two[w])
            joined_reference[w].push_back({r.start + 100e7, r.end + 100e7});

    for (const bool compete_words : {false, true}) {
        SCOPED_TRACE(compete_words ? "competing" : "alone");
        const sweep_result pooled = sweep_thresholds(
            {{&one, &times_one, &reference_one}, {&two, &times_two, &reference_two}}, v, 0.2e7, compete_words);
        const sweep_result whole = sweep_thresholds({{&joined, &joined_times, &joined_reference}}, v, 0.2e7,
                                                    compete_words);
        EXPECT_EQ(sweep_table(pooled.rows, v), sweep_table(whole.rows, v));
        EXPECT_EQ(best_threshold_lines(pooled.best, v), best_threshold_lines(whole.best, v));
        EXPECT_GT(pooled.best[0].counts.hits, 0);
    }
}

TEST(SearchCoverage, WarnsAboutWhatTheWindowsNeverReach) {
    const vocabulary v =
        parse_vocabulary("LONG 1 long.wav\nSHORT 1 short.wav other.wav\nMID 1 mid.wav\n", "words.txt");
    // long.wav 150 frames, short.wav 40 and other.wav 50 (SHORT fits in 50),
    // mid.wav 110.
    const std::vector<int> frames = {150, 40, 50, 110};
    struct Case {
        std::int64_t speech_frames;
        std::uint64_t period;
        std::string warning;
    } cases[] = {
        {150, 100000,
         "s.wav: 150 frames (1.50 s) of speech, no longer than the template long.wav (150 frames): no window was "
         "searched"},
        {0, 100000,
         "s.wav: 0 frames (0.00 s) of speech, no longer than the template long.wav (150 frames): no window was "
         "searched"},
        // Windows start at 0 ... 845 (below 1000 - 150); SHORT's could start
        // from 850 up to 950, MID's up to 890: 1.00 s and 0.40 s unsearched.
        {1000, 100000,
         "s.wav: no window starts in the last 1.50 s, which must leave room for the longest template, long.wav "
         "(150 frames); these words are not looked for at the end where their own templates would fit: SHORT "
         "(1.00 s)"},
        // The same at 20 ms a frame: MID's 0.80 s now counts too.
        {1000, 200000,
         "s.wav: no window starts in the last 3.00 s, which must leave room for the longest template, long.wav "
         "(150 frames); these words are not looked for at the end where their own templates would fit: SHORT "
         "(2.00 s), MID (0.80 s)"},
        // At 5 ms a frame SHORT misses 0.50 s: not more than half a second.
        {1000, 50000, ""},
        // One window, at 0: SHORT could still start up to frame 101.
        {151, 100000,
         "s.wav: no window starts in the last 1.46 s, which must leave room for the longest template, long.wav "
         "(150 frames); these words are not looked for at the end where their own templates would fit: SHORT "
         "(0.96 s)"},
        {155, 50000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speech_frames);
        EXPECT_EQ(unsearched_warning(c.speech_frames, frames, v, c.period, "s.wav"), c.warning);
    }
}

}  // namespace spotter
