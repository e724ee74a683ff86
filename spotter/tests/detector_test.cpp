/*
 * Checks the way from template scores to reported detections: summing each word's scores, finding
 * runs of windows below a threshold, and spotting in generated speech. The Detector tests write
 * scores or sums by hand, so no matcher is involved and each expected time can be worked out. The
 * Spotting tests run score_windows and compare its detections with those of the literal reference
 * or of full scoring, for several thread counts. Windows start every 5 frames, so at the default
 * 100000 units a frame, window w lies at time w * 500000.
 */
#include "spotter/command_detector.h"
#include "spotter/window_scores.h"

#include "spotter/testing/literal_spotter.h"
#include "spotter/tests/planted_speech.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace spotter {
namespace {

constexpr float above = 9000.0f;  // above every threshold

const vocabulary standard = default_vocabulary("");

// Window scores whose command sums are given: the first template of each
// command carries the whole sum, the second scores 0.
struct sums_builder {
    window_scores scores;
    // Every command starts at 9000 in every window, so a window that a test leaves unset ends any
    // open run. Scores lie window by window, six to each.
    explicit sums_builder(int windows) {
        scores.templates = 6;
        scores.values.assign(std::size_t(windows) * 6, 0.0f);
        for (int w = 0; w < windows; ++w)
            for (const vocabulary_word& c : standard.words) scores.values[w * 6 + c.templates[0]] = above;
    }
    // Returns the builder so that calls can be chained; the case tables copy the result before the
    // temporary is gone.
    sums_builder& set(int w, int cmd, float sum) {
        scores.values[w * 6 + standard.words[cmd].templates[0]] = sum;
        return *this;
    }
};

detections detect_commands(const window_scores& scores, std::uint64_t frame_period = frame_time) {
    return detect_words(sum_words(scores, standard), standard, frame_period);
}

std::string text_of(const std::vector<detection>& found) {
    std::string s;
    for (const auto& d : found) s += format_detection(d);
    return s;
}

// Indexes into standard.words, so their order must be that of the default vocabulary.
enum { LEFT, RIGHT, STRAIGHT };

}  // namespace

TEST(Detector, SumOfTheLowestTemplateScores) {
    // One window, LEFT's two templates and a word of four; a stopped match's +inf is passed over.
    vocabulary vocab = standard;
    vocab.words.push_back({"FOUR", 100, {0, 2, 4, 5}});
    window_scores scores;
    scores.templates = 6;
    scores.values = {7, 3, 5, std::numeric_limits<float>::infinity(), 1, 4};
    // FOUR's scores are 7, 5, 1 and 4: its lowest one gives 1, two give 1 + 4 = 5, three give 10.
    // A best_of of 0, or one above the number of templates, sums them all.
    struct Case { int best_of; double left, four; } cases[] = {
        {0, 10, 17}, {1, 3, 1}, {2, 10, 5}, {3, 10, 10}, {9, 10, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best_of);
        const word_sums sums = sum_words(scores, vocab, c.best_of);
        EXPECT_EQ(sums.of(LEFT)[0], c.left);
        EXPECT_EQ(sums.of(3)[0], c.four);
    }
    EXPECT_EQ(sum_words(scores, vocab, 1).of(RIGHT)[0], 5) << "the lower of 5 and +inf";
}

TEST(Detector, RunRules) {
    // Sums are compared with the threshold as they are, but with the run's best after truncation:
    // 12.9 and 12.2 both become 12, so the earlier window stays, while 13.5 becomes 13 and gives
    // way to 12. A run is reported only once a later window fails the threshold, which is why most
    // cases keep a spare window at the end.
    struct Case { const char* name; sums_builder sums; const char* expected; } cases[] = {
        {"sum exactly on the threshold ends the run",
         sums_builder(4).set(0, LEFT, 100).set(1, LEFT, 4800).set(2, LEFT, 100), "0 LEFT\n1000000 LEFT\n"},
        {"thresholds of RIGHT and STRAIGHT are strict too",
         sums_builder(3).set(0, RIGHT, 3800).set(1, STRAIGHT, 5399.5f).set(0, LEFT, 4799.5f),
         "0 LEFT\n500000 STRAIGHT\n"},
        {"12.9 then 12.2 keeps the first window",
         sums_builder(4).set(1, LEFT, 12.9f).set(2, LEFT, 12.2f), "500000 LEFT\n"},
        {"a strictly smaller truncated sum replaces the best",
         sums_builder(4).set(1, LEFT, 13.5f).set(2, LEFT, 12.2f), "1000000 LEFT\n"},
        {"run of the single window at 0", sums_builder(2).set(0, LEFT, 100), "0 LEFT\n"},
        {"lines in the order their runs end",
         [] {
             // RIGHT's run covers windows 20 to 59 and ends at 60; LEFT's starts later but ends at
             // 42, so it is reported first.
             sums_builder b(61);
             for (int w = 20; w < 60; ++w) b.set(w, RIGHT, w == 20 ? 50.0f : 900.0f);
             b.set(40, LEFT, 10).set(41, LEFT, 20);
             return b;
         }(),
         "20000000 LEFT\n10000000 RIGHT\n"},
        {"runs ending at the same window: LEFT, RIGHT, STRAIGHT",
         sums_builder(2).set(0, STRAIGHT, 1).set(0, RIGHT, 1).set(0, LEFT, 1), "0 LEFT\n0 RIGHT\n0 STRAIGHT\n"},
        {"a run open after the last window is dropped",
         sums_builder(3).set(1, LEFT, 100).set(2, LEFT, 100), ""},
        {"a new run forgets the old best",
         sums_builder(5).set(0, LEFT, 10).set(2, LEFT, 4000), "0 LEFT\n1000000 LEFT\n"},
        {"times of 2^32 units and more are not wrapped",
         [] {
             // Window 8590 lies at 8590 * 500000 = 4295000000, just above 2^32 = 4294967296, while
             // window 8589 is still below it.
             sums_builder b(8592);
             b.set(8589, LEFT, 100).set(8590, LEFT, 10);
             return b;
         }(),
         "4295000000 LEFT\n"},
    };
    // The last case needs one window past its run to close it.
    for (const auto& c : cases) EXPECT_EQ(text_of(detect_commands(c.sums.scores).found), c.expected) << c.name;
}

TEST(Detector, RunsOpenAtTheEndAreDroppedButReportedAndTimesFollowTheFramePeriod) {
    // LEFT's run ends at window 2; RIGHT's and STRAIGHT's are still open.
    const sums_builder sums = sums_builder(4).set(1, LEFT, 10).set(2, RIGHT, 7).set(3, RIGHT, 5).set(3, STRAIGHT, 1);
    // At 50000 units a frame, windows are 250000 apart. RIGHT's best moves from window 2 to 3
    // because 5 is below 7, hence 750000.
    const detections d = detect_commands(sums.scores, 50000);
    EXPECT_EQ(text_of(d.found), "250000 LEFT\n");
    EXPECT_EQ(text_of(d.dropped), "750000 RIGHT\n750000 STRAIGHT\n");
    EXPECT_EQ(text_of(detect_commands(sums.scores).found), "500000 LEFT\n") << "default period";
}

TEST(Detector, ARunsFirstWindowIsItsBestWhateverTheThreshold) {
    // Sums above 10000: a best score that started at 10000 would never be
    // replaced, and every run would report a stale window.
    const std::vector<double> sums = {15000, 14000, 14500, 30000, 12000, 12000.9, 30000, 25000, 30000};
    // Starts are frames, five to a window. At 20000 the runs are windows 0 to 2, best at window 1,
    // and 4 to 5, where 12000 and 12000.9 truncate alike and the first stays. At 26000 the 25000
    // in window 7 makes a third run; at 12000 nothing is strictly below.
    struct Case { double threshold; std::vector<std::int32_t> starts; } cases[] = {
        {20000, {5, 20}}, {26000, {5, 20, 35}}, {12000.5, {20}}, {12000, {}}, {4800, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> starts;
        for (const run_end& r : word_runs(sums.data(), std::int64_t(sums.size()), c.threshold))
            starts.push_back(r.start_frame);
        EXPECT_EQ(starts, c.starts) << c.threshold;
    }
    const vocabulary v = parse_vocabulary("HIGH 20000 a.mfc\n", "v.txt");
    const detections d = detect_words(word_sums{std::int64_t(sums.size()), {sums.begin(), sums.end()}}, v);
    ASSERT_EQ(d.found.size(), 2u);
    EXPECT_EQ(d.found[0].sum, 14000);
    EXPECT_EQ(format_detection(d.found[1]), "2000000 HIGH\n");
}

TEST(Detector, SumsBeyondThe32BitRangeSaturate) {
    EXPECT_EQ(truncated_sum(12.9), 12);
    // Converting a double outside the 32-bit range straight to an integer is undefined in C++, so
    // the function has to clamp first.
    EXPECT_EQ(truncated_sum(3e9), 2147483647);
    EXPECT_EQ(truncated_sum(-3e9), -2147483647 - 1);
    EXPECT_EQ(truncated_sum(2147483646.5), 2147483646);
}

TEST(WindowLoop, WindowsStartEveryFiveFramesBelowSpeechMinusLongestTemplate) {
    // Starts are 0, 5, 10 and so on, strictly below speech - longest: 46 - 40 = 6 allows 0 and 5,
    // while 45 - 40 = 5 allows only 0.
    struct Case { std::int64_t speech, longest, windows; } cases[] = {
        {40, 40, 0}, {41, 40, 1}, {45, 40, 1}, {46, 40, 2}, {0, 3, 0}, {10, 40, 0}, {1040, 40, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_count(c.speech, c.longest), c.windows) << c.speech << " " << c.longest;
}

TEST(Spotting, FastDriverEqualsLiteralForAnyThreadCount) {
    // Template 0 is not the longest; values are whole numbers, so sums are
    // exact and some land exactly on a threshold.
    const std::vector<int> lengths = {12, 9, 15, 10, 14, 11};
    const spotting_set set = planted_set(1, lengths, 3000, 32.0f);
    const std::string expected = literal::spot(set.speech, set.templates);
    // Two empty texts would also be equal, so the fixture must yield enough lines.
    EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 5) << "too few detections to compare";
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        const window_scores scores = score_windows(set.speech, set.templates, threads);
        EXPECT_EQ(text_of(detect_commands(scores).found), expected) << threads << " threads";
    }
    int on_threshold = 0;
    const window_scores scores = score_windows(set.speech, set.templates, 1);
    // Without a sum exactly on a threshold, this comparison could not tell "below" from "at or
    // below".
    for (std::int64_t w = 0; w < scores.windows(); ++w)
        for (const vocabulary_word& c : standard.words)
            on_threshold += double(scores.at(w, c.templates[0])) + scores.at(w, c.templates[1]) == c.threshold;
    EXPECT_GE(on_threshold, 1) << "the fixture no longer has a sum exactly on a threshold";
}

}  // namespace spotter

namespace spotter {
namespace {

// Adds the sums and the dropped runs, so that a difference in either shows up even when the
// reported lines agree.
std::string text_with_sums(const detections& d) {
    std::string s;
    for (const auto* list : {&d.found, &d.dropped})
        for (const detection& x : *list) s += format_detection(x) + " sum " + std::to_string(x.sum) + "\n";
    return s;
}

}  // namespace

TEST(Spotting, EarlyStopFindsWhatEverySumFinds) {
    // Vocabularies that order, share and leave out templates in the ways a
    // stop rule could get wrong, at thresholds from rarely to mostly met.
    // 3003 frames give 598 windows: the last lane group is partly filled.
    const std::vector<int> lengths = {12, 9, 15, 10, 14, 11};
    const char* vocabularies[] = {
        "LEFT 4800 t0 t1\nRIGHT 3800 t2 t3\nSTRAIGHT 5400 t4 t5\n",
        "BACK 4000 t3 t1\nSHARED 3000 t1 t2\nONE 1900 t5\n",              // later template first; t1 in two words
        "THREE 6000 t0 t4 t2\nTWICE 4000 t2 t2\nHUGE 3e9 t3\n",           // t1 and t5 in no word
        "LOW 1500 t0 t1\nZERO 0 t2 t3\nNEG -5 t4 t5\n",
        // Thresholds at and just below the border cells' cost: on frames
        // scaled up, many windows cost more than that.
        "BORDER 1000000 t0 t1\nNEAR 999000 t2 t3\nBELOW 600000 t4 t5\n",
    };
    std::size_t found = 0, stops = 0;
    for (const char* variant : {"plain", "with NaN and inf", "scaled up"}) {
        const bool specials = variant[0] == 'w';
        spotting_set set = planted_set(4, lengths, 3003, 32.0f);
        // Speech and templates are scaled alike, so frame distances grow about 250 times while the
        // thresholds stay.
        if (variant[0] == 's') {
            for (float& v : set.speech.coefs) v *= 250.0f;
            for (feature_seq& t : set.templates)
                for (float& v : t.coefs) v *= 250.0f;
        }
        if (specials) {
            std::mt19937 rng(9);
            std::uniform_int_distribution<std::size_t> at(0, set.speech.coefs.size() - 1);
            for (int i = 0; i < 40; ++i)
                set.speech.coefs[at(rng)] = i % 2 ? std::numeric_limits<float>::quiet_NaN()
                                                  : std::numeric_limits<float>::infinity();
        }
        for (const char* text : vocabularies) {
            const vocabulary vocab = parse_vocabulary(text, "v.txt");
            // Template "tK" of the vocabulary is the set's template K.
            std::vector<feature_seq> templates;
            // Score columns follow vocab.templates, so the sequences must be put in that order;
            // only the single digit after the 't' is read.
            for (const vocabulary_template& t : vocab.templates)
                templates.push_back(set.templates[std::size_t(t.name[1] - '0')]);
            const window_scores full = score_windows(set.speech, templates, 1);
            const detections expected = detect_words(sum_words(full, vocab), vocab);
            found += expected.found.size();
            for (unsigned threads : {1u, 2u}) {
                // Passing the vocabulary lets a match stop early and leave +inf. That may change
                // single scores, but no detection, dropped run or sum.
                const window_scores stopped = score_windows(set.speech, templates, threads, &vocab);
                stops += std::count(stopped.values.begin(), stopped.values.end(), std::numeric_limits<float>::infinity());
                EXPECT_EQ(text_with_sums(detect_words(sum_words(stopped, vocab), vocab)), text_with_sums(expected))
                    << text << variant << ", " << threads << " threads";
            }
        }
        // The literal driver has the default words built in, so this check uses the set's own six
        // templates in index order instead of a vocabulary's selection.
        if (variant[0] == 'p') {
            const std::string literal_text = literal::spot(set.speech, set.templates);
            EXPECT_EQ(text_of(detect_commands(score_windows(set.speech, set.templates, 2, &standard)).found),
                      literal_text);
        }
    }
    // These floors keep the test from passing when there is nothing to find or nothing is stopped.
    EXPECT_GE(found, 40u) << "too few detections to compare";
    EXPECT_GE(stops, 1000u) << "the early stop no longer stops";
}

}  // namespace spotter
