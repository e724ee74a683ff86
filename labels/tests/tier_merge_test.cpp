/*
 * Checks how merge_tiers lays a fill tier into a base tier: the base's words stay whole, and its
 * "garbage" intervals are divided up by the fill's boundaries. Tiers are built from pairs of an
 * end in seconds and a label, each interval starting where the one before it ends and the first at
 * 0. Two shared example tiers give the plain case, and tables of small cases cover boundaries that
 * do not line up. The same tiers also go through pattern_break, which reports where a base departs
 * from garbage and words in turn, and merge_tiers_with_losses, which reports what the merge could
 * not keep.
 */
#include "labels/tier_merge.h"

#include <gtest/gtest.h>

#include "labels/testing/tier_from_ends.h"

#include <string>
#include <vector>

namespace labels {
namespace {

// Turns seconds into the 100 ns units of a Segment, so 0.5 * s is 5000000.
constexpr double s = testing::second;

using testing::tier;

// Garbage stands at the even positions and at both ends, which is the pattern pattern_break
// accepts.
const std::vector<Segment> example_base =
    tier({{1.2, "garbage"}, {1.8, "open"}, {4.0, "garbage"}, {4.6, "close"}, {6.0, "garbage"}});
// Both words lie well inside garbage of the base, "up" in 0 to 1.2 and "down" in 1.8 to 4.0, so
// the merge keeps them at full length.
const std::vector<Segment> example_fill =
    tier({{0.5, "garbage"}, {0.9, "up"}, {2.5, "garbage"}, {3.1, "down"}, {6.0, "garbage"}});

TEST(MergeTiers, WorkedExampleGivesTheNineSlots) {
    const std::vector<Segment> expected = {
        {0, 5000000, "garbage"},         {5000000, 9000000, "up"},        {9000000, 12000000, "garbage"},
        {12000000, 18000000, "open"},    {18000000, 25000000, "garbage"}, {25000000, 31000000, "down"},
        {31000000, 40000000, "garbage"}, {40000000, 46000000, "close"},   {46000000, 60000000, "garbage"}};
    EXPECT_EQ(merge_tiers(example_fill, example_base), expected);
}

// Once the fill has no more intervals, the rest of the current garbage interval and the later ones
// come out as plain garbage up to the end of the base.
TEST(MergeTiers, FillTierUsedUpEarly) {
    const auto merged = merge_tiers(tier({{0.5, "up"}}),
                                    tier({{1, "garbage"}, {2, "a"}, {3, "garbage"}, {4, "b"}, {5, "garbage"}}));
    const std::vector<Segment> expected = {{0, 0.5 * s, "up"}, {0.5 * s, 1 * s, "garbage"}, {1 * s, 2 * s, "a"},
                                           {2 * s, 3 * s, "garbage"}, {3 * s, 4 * s, "b"},
                                           {4 * s, 5 * s, "garbage"}};
    EXPECT_EQ(merged, expected);
}

TEST(MergeTiers, FillEndingWhereGarbageBeginsBecomesZeroLengthRecord) {
    // The fill interval ending at 2.0 reaches past the first garbage interval
    // and ends exactly where the second begins.
    const auto merged = merge_tiers(tier({{2.0, "up"}, {2.5, "down"}}),
                                    tier({{1, "garbage"}, {2, "a"}, {3, "garbage"}}));
    // "up" covers 0 to 2.0, yet 0 to 1 stays garbage: a fill interval goes into the garbage
    // interval in which it ends, clipped to that interval's start. Here this leaves 2.0 to 2.0.
    const std::vector<Segment> expected = {{0, 1 * s, "garbage"}, {1 * s, 2 * s, "a"}, {2 * s, 2 * s, "up"},
                                           {2 * s, 2.5 * s, "down"}, {2.5 * s, 3 * s, "garbage"}};
    EXPECT_EQ(merged, expected);
}

// The base sets the extent of the result, so a fill without a base has nowhere to go.
TEST(MergeTiers, EmptyBaseGivesNothing) { EXPECT_TRUE(merge_tiers(example_fill, {}).empty()); }

// Fill boundaries that do not line up with the base: what would end before
// it starts is clipped away; what reaches into the garbage interval starts there.
TEST(MergeTiers, FillInsideALabelledIntervalIsClippedAway) {
    const struct {
        const char* what;
        std::vector<Segment> fill, base, expected;
    } cases[] = {
        {"a fill boundary inside the labelled interval", tier({{1.5, "up"}, {3, "garbage"}}),
         tier({{1, "garbage"}, {2, "a"}, {3, "garbage"}}),
         {{0, 1 * s, "garbage"}, {1 * s, 2 * s, "a"}, {2 * s, 3 * s, "garbage"}}},
        {"phones inside a word", tier({{0.4, "sil"}, {0.53, "L"}, {0.67, "EH1"}, {0.8, "F"}, {0.9, "T"}, {1.5, "sil"}}),
         tier({{0.4, "garbage"}, {0.9, "left"}, {1.5, "garbage"}}),
         // T ends where the garbage interval begins: the merge's own zero-length record.
         {{0, 0.4 * s, "garbage"}, {0.4 * s, 0.9 * s, "left"}, {0.9 * s, 0.9 * s, "T"}, {0.9 * s, 1.5 * s, "garbage"}}},
        {"two speakers' turns", tier({{0.5, "x"}, {2.5, "y"}, {2.8, "z"}, {4, "w"}}),
         tier({{1, "garbage"}, {3, "a"}, {4, "garbage"}}),
         {{0, 0.5 * s, "x"}, {0.5 * s, 1 * s, "garbage"}, {1 * s, 3 * s, "a"}, {3 * s, 4 * s, "garbage"}}},
    };
    for (const auto& c : cases) {
        const auto merged = merge_tiers(c.fill, c.base);
        EXPECT_EQ(merged, c.expected) << c.what;
        // Equal times must pass, because a fill interval that ends where garbage begins leaves a
        // record of no length.
        for (const Segment& r : merged) EXPECT_LE(r.start, r.end) << c.what;
    }
}

TEST(MergeTiers, ABaseOutOfThePatternIsMergedByLabel) {
    const struct {
        const char* what;
        std::vector<Segment> base, expected;
        // Index of the first base interval that breaks the alternation. In "two words in a row"
        // that is 2, where "b" stands in place of garbage; a final word breaks it at its own
        // index.
        std::size_t first_break;
    } cases[] = {
        {"words at even positions", tier({{1, "x"}, {2, "y"}, {3, "z"}, {4, "w"}}),
         {{0, 1 * s, "x"}, {1 * s, 2 * s, "y"}, {2 * s, 3 * s, "z"}, {3 * s, 4 * s, "w"}}, 0},
        {"two words in a row", tier({{1, "garbage"}, {2, "a"}, {3, "b"}, {4, "garbage"}}),
         {{0, 0.5 * s, "up"}, {0.5 * s, 1 * s, "garbage"}, {1 * s, 2 * s, "a"}, {2 * s, 3 * s, "b"},
          {3 * s, 3.2 * s, "garbage"}, {3.2 * s, 3.5 * s, "down"}, {3.5 * s, 4 * s, "garbage"}},
         2},
        {"ends with a word", tier({{1, "garbage"}, {2, "a"}}),
         {{0, 0.5 * s, "up"}, {0.5 * s, 1 * s, "garbage"}, {1 * s, 2 * s, "a"}}, 1},
    };
    // Shared by all three cases. The base of words alone takes nothing from it, since there is no
    // garbage to fill.
    const auto fill = tier({{0.5, "up"}, {3.2, "garbage"}, {3.5, "down"}, {4, "garbage"}});
    for (const auto& c : cases) {
        EXPECT_EQ(merge_tiers(fill, c.base), c.expected) << c.what;
        const auto broken = pattern_break(c.base);
        // Ends the test on an empty result, which the next line would otherwise dereference.
        ASSERT_TRUE(broken) << c.what;
        EXPECT_EQ(broken->index, c.first_break) << c.what;
    }
    // A whole pattern and an empty base both count as unbroken.
    EXPECT_FALSE(pattern_break(example_base));
    EXPECT_FALSE(pattern_break({}));
}

// Every labelled fill interval that the one-sequence list cannot hold whole
// is counted; garbage intervals lose nothing.
TEST(MergeTiers, SaysWhichFillIntervalsWereCutOrDropped) {
    // Words at 1 to 1.6 and 2.5 to 3, with garbage before, between and after them; the cases move
    // one fill interval about against these edges.
    const auto words = tier({{1, "garbage"}, {1.6, "left"}, {2.5, "garbage"}, {3, "right"}, {4, "garbage"}});
    const struct {
        const char* what;
        std::vector<Segment> fill, base;
        // Each loss holds the index in the fill tier, whether the interval was dropped altogether,
        // and where the kept part starts (0 if dropped). "wave" from 0.4 to 2 ends in the garbage
        // from 1.6 to 2.5, so it is kept from 1.6 on: {1, false, 1.6 * s}.
        std::vector<FillLoss> losses;
    } cases[] = {
        {"the worked example: garbage cut and dropped only", example_fill, example_base, {}},
        {"ends inside a word", tier({{0.4, "garbage"}, {1.5, "wave"}, {4, "garbage"}}), words, {{1, true, 0}}},
        {"spans a word, ends in the next garbage", tier({{0.4, "garbage"}, {2, "wave"}, {4, "garbage"}}), words,
         {{1, false, 1.6 * s}}},
        {"reaches past a garbage interval into the next word", tier({{1.7, "garbage"}, {2.7, "point"}, {4, "garbage"}}),
         words, {{1, true, 0}}},
        {"ends with the base tier", tier({{3.5, "garbage"}, {4, "nod"}}), words, {{1, true, 0}}},
        {"lies past the base tier", tier({{4, "garbage"}, {5, "nod"}}), words, {{1, true, 0}}},
        {"ends where a garbage interval begins: no length kept", tier({{2.5, "up"}, {4, "garbage"}}),
         tier({{1, "garbage"}, {2.5, "a"}, {4, "garbage"}}), {{0, false, 2.5 * s}}},
        {"no base tier", tier({{1, "up"}}), {}, {{0, true, 0}}},
    };
    for (const auto& c : cases) {
        const Merged merged = merge_tiers_with_losses(c.fill, c.base);
        // Reporting losses must not change the merge itself.
        EXPECT_EQ(merged.records, merge_tiers(c.fill, c.base)) << c.what;
        EXPECT_EQ(merged.losses, c.losses) << c.what;
    }
}

TEST(MergeTiers, LargeTiersAreMergedWhole) {
    std::vector<std::pair<double, std::string>> base_ends, fill_ends;
    // An odd count makes the last interval garbage as well, which keeps the alternating pattern.
    for (int i = 0; i < 2001; ++i) base_ends.push_back({i + 1.0, i % 2 ? "word" : "garbage"});
    // The ends fall at 0.25, 0.75, 1.25 and so on, never on a base boundary. The last is 2000.75,
    // so the base's closing garbage has to supply the end at 2001.
    for (int i = 0; i < 4002; ++i) fill_ends.push_back({(i + 1) * 0.5 - 0.25, "f"});
    const auto merged = merge_tiers(tier(fill_ends), tier(base_ends));
    EXPECT_GT(merged.size(), 699u);
    EXPECT_EQ(merged.back().end, 2001 * s);
}

}  // namespace
}  // namespace labels
