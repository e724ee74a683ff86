/*
 * Follows the path from reference labels to a chosen threshold. Label files and TextGrids are read
 * into segments, the segments are sorted into intervals per vocabulary word, detections are
 * counted against these intervals, and a sweep picks the threshold with the best F1 for each word.
 * Times are in 100 ns units throughout, and words are addressed by their position in the
 * vocabulary. Text written by the label output is read back by the reference reader, so the two
 * formats are held to each other. Refused input is checked by its message as well, since that is
 * what tells a user how to go on.
 */
#include "spotter/evaluation.h"
#include "labels/label_file.h"
#include "spotter/label_output.h"
#include "spotter/reference.h"
#include "spotter/sweep.h"
#include "spotter/long_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace spotter {
namespace {

constexpr double second = 1e7;  // 100 ns units

// The added 0.5 rounds to the nearest unit, as the conversion alone truncates. at(9.5) is 95000000
// and at(9.4999999) is 94999999, one unit less.
std::uint64_t at(double seconds) { return std::uint64_t(seconds * second + 0.5); }

// The sweep of one run's sums, windows 10 ms frames apart.
sweep_result sweep_run(const word_sums& sums, const vocabulary& v,
                       const std::vector<std::vector<reference_interval>>& reference, bool compete = false) {
    // 100000 units are one 10 ms frame. Windows lie five frames apart, so window 2 falls at
    // 1000000.
    const std::vector<std::uint64_t> times = window_times(sums.windows, 100000);
    // The run holds only pointers, so sums, times and reference must live until the sweep returns.
    // The fourth pointer, the longest templates, is left out here, which means no limit on how
    // long a run may last.
    return sweep_thresholds({{&sums, &times, &reference}}, v, 0, compete);
}

}  // namespace

TEST(Evaluation, HitsMissesAndFalseAlarms) {
    // Three spoken words; the one at 30 s is missed, the one at 10 s is
    // found twice, 9.5 s lies exactly on the widened edge and 21.6 s beyond it.
    const std::vector<reference_interval> reference = {
        {10 * second, 11 * second}, {20 * second, 21 * second}, {30 * second, 31 * second}};
    struct Case { const char* name; std::vector<std::uint64_t> times; double tolerance; int hits; } cases[] = {
        {"edge of the widened interval", {at(9.5)}, 0.5, 1},
        {"just beyond the edge", {at(9.4999999)}, 0.5, 0},
        {"end edge", {at(21.5)}, 0.5, 1},
        {"double detection: the second is a false alarm", {at(10.2), at(10.9)}, 0.5, 1},
        {"no tolerance: start and end still count", {at(10), at(21)}, 0, 2},
        {"the mixture", {at(9.5), at(10.2), at(21.5), at(21.6)}, 0.5, 2},
    };
    for (const Case& c : cases) {
        // The tolerance is given in seconds and converted here, because the intervals are in 100
        // ns units.
        const word_counts n = score_word(c.times, reference, c.tolerance * second);
        EXPECT_EQ(n.hits, c.hits) << c.name;
        EXPECT_EQ(n.reference, 3) << c.name;
        EXPECT_EQ(n.false_alarms(), int(c.times.size()) - c.hits) << c.name;
        EXPECT_EQ(n.misses(), 3 - c.hits) << c.name;
    }
    // Picks the mixture by position, so a case added before it must shift this index. 9.5 and 21.5
    // are hits, 10.2 finds the first word again and 21.6 lies too late. That is 2 hits among 4
    // detections and 3 spoken words, so F1 is 2 * 2 / (4 + 3).
    const word_counts mix = score_word(cases[5].times, reference, 0.5 * second);
    EXPECT_DOUBLE_EQ(mix.precision(), 0.5);
    EXPECT_DOUBLE_EQ(mix.recall(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(mix.f1(), 4.0 / 7.0);
}

// The fields are reference count, detections and hits. With two spoken words and no detection,
// precision would divide by zero and is defined as 1, while F1 is 0.
TEST(Evaluation, ScoresWithoutDetectionsOrWithoutReference) {
    EXPECT_EQ((word_counts{0, 0, 0}.f1()), 1.0) << "nothing to find and nothing found";
    EXPECT_EQ((word_counts{2, 0, 0}.f1()), 0.0);
    EXPECT_EQ((word_counts{0, 3, 0}.f1()), 0.0);
    EXPECT_EQ((word_counts{2, 0, 0}.precision()), 1.0);
}

TEST(Evaluation, OtherLabelsAreIgnoredAndIntervalsSorted) {
    const vocabulary v = default_vocabulary("");
    const std::vector<labels::Segment> reference = {
        {50, 60, "RIGHT"}, {0, 10, "sil"}, {20, 30, "RIGHT"}, {5, 6, "left"}, {1, 2, "LEFT"}};
    // The result has one list per vocabulary word, even when the list is empty. Labels match by
    // exact case, so "left" adds nothing to LEFT, and the RIGHT at 20 moves ahead of the one at
    // 50.
    const auto by_word = reference_by_word(reference, v);
    // ASSERT rather than EXPECT, since the lines below index into the result.
    ASSERT_EQ(by_word.size(), 3u);
    EXPECT_EQ(by_word[0].size(), 1u);
    ASSERT_EQ(by_word[1].size(), 2u);
    EXPECT_EQ(by_word[1][0].start, 20);
    EXPECT_TRUE(by_word[2].empty());
}

TEST(Reference, LabelFilesAndTextGrids) {
    const vocabulary v = parse_vocabulary("GO 1 a.mfc\nSTOP 1 a.mfc\n", "v.txt");
    // A TextGrid of korvid's own, two tiers, read back.
    const std::vector<word_interval> intervals = {{10000000, 13000000, 0, 1.0}, {12000000, 20000000, 1, 2.0},
                                                  {25000000, 27500000, 0, 3.0}};
    const std::string grid = textgrid_text(intervals, v, 30000000);
    // Segments come back tier by tier, one tier a word, and not by time: the GO at 25000000
    // precedes the STOP at 12000000.
    const std::vector<labels::Segment> expected = {{10000000, 13000000, "GO"}, {25000000, 27500000, "GO"},
                                                   {12000000, 20000000, "STOP"}};
    std::vector<labels::Segment> got;
    // The stretches of a tier between detections are written as "garbage" intervals, which are no
    // part of the expected words.
    for (const labels::Segment& s : read_reference(grid, "g.TextGrid"))
        if (s.label != "garbage") got.push_back(s);
    EXPECT_EQ(got, expected);

    // Here the intervals stay in the order given, with the score as the last field and no garbage
    // between them. The text ends in a period without a newline, and the reader must accept that
    // too.
    const std::string mlf = mlf_text(intervals, v, "-");
    EXPECT_EQ(mlf, "#!MLF!#\n\"*/full.lab\"\n10000000 13000000 GO 1\n12000000 20000000 STOP 2\n"
                   "25000000 27500000 GO 3\n.");
    EXPECT_EQ(read_reference(mlf, "r.mlf").size(), 3u);
    EXPECT_EQ(read_reference("100 200 GO\n300 400 STOP\n", "plain.lab").size(), 2u);

    // Each text is refused for a different reason: two lists with no speech name to choose by, a
    // tier of points, and a line that is no label.
    struct Case { std::string text, message; } cases[] = {
        {"#!MLF!#\n\"a.lab\"\n1 2 GO\n.\n\"b.lab\"\n3 4 GO\n.\n",
         "r: holds 2 label lists, and the speech has no file name to choose one by"},
        {"File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0\nxmax = 1\ntiers? <exists>\nsize = 1\n"
         "item []:\n    item [1]:\n        class = \"TextTier\"\n        name = \"p\"\n        xmin = 0\n"
         "        xmax = 1\n        points: size = 0\n",
         "r: tier 1 (\"p\") is not an interval tier; name the tier to read with --reference-tier"},
        {"hello world\n", "r: line 1"},
    };
    for (const Case& c : cases) {
        try {
            read_reference(c.text, "r");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A corpus MLF as HVite writes it, and a TextGrid of several tiers.
TEST(Reference, PicksTheSpeechFilesListAndTheNamedTier) {
    // The '?' stands for exactly one character, so "take1?" matches take12 but not take1.
    // Extensions are ignored, which lets take1.wav find take1.rec.
    const std::string corpus = "#!MLF!#\n\"*/take1.rec\"\n0 10 GO -5\n.\n\"*/take2.rec\"\n0 20 STOP -3\n.\n"
                               "\"*/take1?.lab\"\n0 30 GO\n.\n";
    const struct {
        std::string speech;
        std::vector<labels::Segment> expected;
    } lists[] = {
        {"take1.wav", {{0, 10, "GO"}}},
        {"data/take2.mfc", {{0, 20, "STOP"}}},
        {"take12.mfc", {{0, 30, "GO"}}},
    };
    for (const auto& c : lists) EXPECT_EQ(read_reference(corpus, "r.mlf", {"", c.speech}), c.expected) << c.speech;
    try {
        read_reference(corpus, "r.mlf", {"", "take3.wav"});
        ADD_FAILURE() << "no list for take3";
    } catch (const labels::format_error& e) {
        EXPECT_STREQ(e.what(), "r.mlf: no label list's pattern matches the speech file take3.wav; patterns tried: "
                               "*/take1.rec, */take2.rec, */take1?.lab");
    }

    // Two tiers, the file without its blank third line: every tier, or the one named.
    std::string grid = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\nxmin = 0\nxmax = 2\ntiers? <exists>\n"
                       "size = 2\nitem []:\n";
    for (const char* tier : {"words", "phones"})
        grid += std::string("item [1]:\nclass = \"IntervalTier\"\nname = \"") + tier +
                "\"\nxmin = 0\nxmax = 2\nintervals: size = 2\nintervals [1]:\nxmin = 0\nxmax = 1\ntext = \"GO\"\n"
                "intervals [2]:\nxmin = 1\nxmax = 2\ntext = \"" + (tier[0] == 'w' ? "" : "G") + "\"\n";
    // The loop wrote "item [1]" for both tiers. The last occurrence belongs to phones and becomes
    // item 2.
    grid.replace(grid.rfind("item [1]"), 8, "item [2]");
    EXPECT_EQ(read_reference(grid, "g", {}).size(), 4u) << "the first tier is read too";
    // TextGrid times are in seconds, so xmax = 1 comes back as 10000000.
    const std::vector<labels::Segment> phones = {{0, 10000000, "GO"}, {10000000, 20000000, "G"}};
    EXPECT_EQ(read_reference(grid, "g", {"phones", ""}), phones);
    // Tier names match by exact case, and naming a tier for a label file, as in the next check, is
    // an error and not ignored.
    EXPECT_THROW(read_reference(grid, "g", {"Phones", ""}), labels::format_error);
    EXPECT_THROW(read_reference(corpus, "r.mlf", {"words", "take1.wav"}), labels::format_error);

    // A fault in the second tier names its own line.
    grid.replace(grid.rfind("xmax = 2"), 8, "xmax = x");
    try {
        read_reference(grid, "g", {});
        ADD_FAILURE() << "bad time accepted";
    } catch (const labels::format_error& e) {
        EXPECT_STREQ(e.what(), "g: tier \"phones\", interval 2 (line 34): xmax is not a number: x");
    }
}

TEST(Reference, FoldersInPatternsCountAndMoreThanOneMatchIsRefused) {
    const std::string corpus = "#!MLF!#\n\"*/spk1/take1.lab\"\n0 10 ONE\n.\n\"*/spk2/take1.lab\"\n0 20 TWO\n.\n"
                               "\"*\\spk3\\take1.lab\"\n0 30 THREE\n.\n\"spk4/take1.lab\"\n0 40 FOUR\n.\n";
    // The refused paths fail in different ways: xspk4 only ends in the folder name spk4, take2 has
    // no list, and /take1.wav lacks the folder that every pattern asks for.
    const struct {
        std::string speech;
        std::string label;  // empty: refused
    } cases[] = {
        {"/data/spk2/take1.wav", "TWO"},
        {"/data/spk1/take1.wav", "ONE"},
        {"/data/spk3/take1.wav", "THREE"},  // folders written with backslashes
        {"/data/spk4/take1.wav", "FOUR"},   // a pattern without '*' is matched at a folder's start
        {"/data/xspk4/take1.wav", ""},
        {"/data/spk1/take2.wav", ""},
        {"/take1.wav", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speech);
        if (c.label.empty()) {
            EXPECT_THROW(read_reference(corpus, "r.mlf", {"", c.speech}), labels::format_error);
            continue;
        }
        const auto segments = read_reference(corpus, "r.mlf", {"", c.speech});
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].label, c.label);
    }
    const std::string twice = "#!MLF!#\n\"*/take1.lab\"\n0 10 A\n.\n\"*/spk2/take1.lab\"\n0 20 B\n.\n";
    try {
        read_reference(twice, "r.mlf", {"", "/data/spk2/take1.wav"});
        ADD_FAILURE() << "two lists matched, one taken";
    } catch (const labels::format_error& e) {
        EXPECT_STREQ(e.what(), "r.mlf: 2 label lists match the speech file /data/spk2/take1.wav: \"*/take1.lab\", "
                               "\"*/spk2/take1.lab\"; name the folders in the patterns (\"*/spk1/take1.lab\") so "
                               "that one list is its own");
    }

    // A list of one pattern is taken whatever it names, with a word when it
    // names another recording; "*/full.lab" names none.
    const struct {
        std::string mlf, speech, warning;
    } single[] = {
        {"#!MLF!#\n\"*/take1.lab\"\n0 10 A\n.\n", "/d/take2.wav",
         "r.mlf: its one label list is for \"*/take1.lab\", not for the speech file /d/take2.wav; scored against it "
         "all the same"},
        {"#!MLF!#\n\"*/take1.lab\"\n0 10 A\n.\n", "/d/take1.wav", ""},
        {"#!MLF!#\n\"*/full.lab\"\n0 10 A\n.\n", "/d/take2.wav", ""},
        {"#!MLF!#\n\"*/take1.lab\"\n0 10 A\n.\n", "-", ""},
        {"0 10 A\n", "/d/take2.wav", ""},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(c.mlf + c.speech);
        std::vector<std::string> warnings;
        // Warnings are collected through the pointer in the options, and the reading itself still
        // succeeds with one segment.
        EXPECT_EQ(read_reference(c.mlf, "r.mlf", {"", c.speech, &warnings}).size(), 1u);
        // Comparing whole vectors also proves that no warning appears where none is expected.
        EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    }
}

TEST(Reference, NamesTheWordsItNeverHolds) {
    const vocabulary v = parse_vocabulary("GO 1 a.mfc\nSTOP 1 a.mfc\nLEFT 1 a.mfc\n", "v.txt");
    // Words are compared by exact case, so "go" does not count as GO. The answer follows the order
    // of the vocabulary.
    EXPECT_EQ(words_absent_from({{0, 1, "go"}, {1, 2, "STOP"}}, v), (std::vector<std::string>{"GO", "LEFT"}));
}

TEST(LabelOutput, OverlappingDetectionsOfOneWordShareTheTier) {
    // The second detection starts before the first one's interval ends.
    const vocabulary v = parse_vocabulary("GO 1 a.mfc\n", "v.txt");
    const std::string grid = textgrid_text({{0, 8000000, 0, 1}, {5000000, 13000000, 0, 2}}, v, 20000000);
    // Intervals of one tier may not overlap, so the first detection is cut from 8000000 to
    // 5000000, where the second begins. The rest up to the end of the speech becomes garbage.
    const std::vector<labels::Segment> expected = {
        {0, 5000000, "GO"}, {5000000, 13000000, "GO"}, {13000000, 20000000, "garbage"}};
    EXPECT_EQ(read_reference(grid, "g"), expected);
}

TEST(Sweep, ThresholdsSpanTheSumsAndTheBestIsTheMiddleOfTheBestStretch) {
    const vocabulary v = parse_vocabulary("GO 1 a.mfc\n", "v.txt");
    // GO is spoken at frame 10 (window 2, sum 100); window 0 (sum 500) is a
    // near miss that a threshold above 500 turns into a false alarm.
    const word_sums sums{5, {500, 3000, 100, 3000, 3000}};
    const std::vector<std::vector<reference_interval>> reference = {{{1000000, 1100000}}};
    const sweep_result sweep = sweep_run(sums, v, reference);
    const std::vector<sweep_row>& rows = sweep.rows;
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front().threshold, 100);
    EXPECT_EQ(rows.back().threshold, 3000);
    for (const sweep_row& r : rows) {
        // A window is detected only when its sum lies strictly below the threshold. At 100 nothing
        // is found, up to 500 only window 2, and above that window 0 as well, as a separate run
        // because window 1 stays at 3000.
        const int expected = r.threshold <= 100 ? 0 : r.threshold <= 500 ? 1 : 2;
        EXPECT_EQ(r.counts.detections, expected) << r.threshold;
        EXPECT_EQ(r.counts.hits, expected ? 1 : 0) << r.threshold;
    }
    // F1 is 1 for thresholds 1 to 27 (steps of 2900/199 from 100).
    ASSERT_EQ(rows[27].counts.f1(), 1.0);
    ASSERT_LT(rows[28].counts.f1(), 1.0);
    ASSERT_EQ(sweep.best.size(), 1u);
    const sweep_row best = sweep.best[0];
    // Row 14, about 304, is the middle of rows 1 to 27 and so lies far from both the lost hit at
    // 100 and the false alarm above 500.
    EXPECT_EQ(best.threshold, rows[14].threshold);
    EXPECT_EQ(best_threshold_lines({best}, v),
              "GO " + shortest_double(best.threshold) + " a.mfc  # F1 1.000: hits 1, misses 0, false alarms 0\n");

    // Speech with infinite or NaN values: thresholds span the finite sums only.
    const double inf = std::numeric_limits<double>::infinity();
    const word_sums odd{4, {inf, 200, std::nan(""), 400}};
    const auto odd_rows = sweep_run(odd, v, {{}}).rows;
    ASSERT_EQ(odd_rows.size(), 200u);
    EXPECT_EQ(odd_rows.front().threshold, 200);
    EXPECT_EQ(odd_rows.back().threshold, 400);
    // Without a single finite sum there is no range to span, so there are no rows at all.
    EXPECT_TRUE(sweep_run(word_sums{2, {inf, std::nan("")}}, v, {{}}).rows.empty());
}

TEST(Sweep, NeverChoosesAThresholdAtWhichARunOutlastsTwiceTheLongestTemplate) {
    const vocabulary v = parse_vocabulary("GO a.mfc\n", "v.txt");
    // Windows 0.05 s apart, GO's longest template 0.1 s: a run may last
    // 0.2 s (4 windows). GO is spoken at window 10 (sums 10, 5, 10); windows
    // 20 to 34 lie at 50, a plateau that a threshold above 50 makes one run
    // of 0.7 s, whose first window happens to fall on the second reference.
    word_sums sums{40, {}};
    // Window 35 returns to 100, which ends the plateau after 15 windows. From the first to the
    // last that is 14 * 0.05 = 0.7 s.
    for (int w = 0; w < 40; ++w) sums.values.push_back(w >= 20 && w < 35 ? 50 : 100);
    sums.values[9] = 10, sums.values[10] = 5, sums.values[11] = 10;
    const std::vector<std::vector<reference_interval>> reference = {
        {{double(at(0.5)), double(at(0.6))}, {double(at(1.0)), double(at(1.1))}}};
    const std::vector<std::uint64_t> times = window_times(sums.windows, 100000);
    // One entry per vocabulary word, in 100 ns units, so 1000000 is 0.1 s.
    const std::vector<std::uint64_t> longest = {1000000};

    const sweep_result unbounded = sweep_thresholds({{&sums, &times, &reference}}, v, 0, false);
    ASSERT_EQ(unbounded.best.size(), 1u);
    // Without the limit both references are hit and F1 is 1, which is the tempting choice that the
    // bounded sweep has to turn down.
    EXPECT_GT(unbounded.best[0].threshold, 50);
    EXPECT_EQ(unbounded.best[0].counts.f1(), 1.0);
    EXPECT_FALSE(unbounded.best[0].capped);

    for (const bool compete : {false, true}) {
        SCOPED_TRACE(compete);
        const sweep_result bounded = sweep_thresholds({{&sums, &times, &reference, &longest}}, v, 0, compete);
        ASSERT_EQ(bounded.best.size(), 1u);
        // A threshold of exactly 50 is still allowed, because sums of 50 are not below it. The
        // plateau then goes undetected, which costs the second reference and gives one hit and one
        // miss.
        EXPECT_LE(bounded.best[0].threshold, 50);
        EXPECT_EQ(bounded.best[0].counts.hits, 1);
        EXPECT_EQ(bounded.best[0].counts.misses(), 1);
        // Marks that the limit, and not the score, decided the threshold, and this is what adds
        // the remark to the printed line.
        EXPECT_TRUE(bounded.best[0].capped);
        EXPECT_NE(best_threshold_lines(bounded.best, v).find("; higher thresholds scored better but let runs outlast "
                                                             "twice the longest template\n"),
                  std::string::npos);
    }
}

TEST(Sweep, LongRunCeilingIsTheLowestHighestSumOfEveryTooLongStretch) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> value(0, 20), gap(1, 3);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> sums;
        std::vector<std::uint64_t> times;
        // Gaps of 1 to 3 make the times uneven, so a limit counted in windows instead of time
        // would give wrong answers.
        for (std::uint64_t t = 0; sums.size() < 30; t += std::uint64_t(gap(rng))) {
            times.push_back(t);
            // The second draw may be 0 again, so the sums run from 0 to 20 with many ties, and
            // about one in 21 is NaN.
            sums.push_back(value(rng) == 0 ? std::nan("") : value(rng));
        }
        // Runs from 0 to 5, so the limit is at most 10, while 30 windows span at least 29. Every
        // round therefore has stretches that are too long.
        const std::uint64_t longest = std::uint64_t(round % 6);
        double expected = std::numeric_limits<double>::infinity();
        // The oracle tries every stretch from a to b. A stretch becomes one run only when the
        // threshold exceeds its highest sum, so the lowest such maximum is the largest threshold
        // that still breaks up every stretch that is too long.
        for (std::size_t a = 0; a < sums.size(); ++a)
            for (std::size_t b = a; b < sums.size(); ++b) {
                if (times[b] - times[a] <= 2 * longest) continue;
                double highest = -1;
                // NaN counts as infinite, because no threshold lies above it, so a stretch holding
                // one never forms a run and sets no ceiling.
                for (std::size_t w = a; w <= b; ++w)
                    highest = std::max(highest, std::isnan(sums[w]) ? std::numeric_limits<double>::infinity() : sums[w]);
                expected = std::min(expected, highest);
            }
        EXPECT_EQ(long_run_ceiling(sums.data(), times.data(), std::int64_t(sums.size()), longest), expected) << round;
    }
}

}  // namespace spotter
