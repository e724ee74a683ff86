/*
 * Checks the text that tells a user which fill intervals a merge has cut or dropped. Small tiers
 * are built from interval ends in seconds and merged, and the losses of that merge go straight
 * into the report, so a failure here can come from the merge as well as from the wording. The
 * table compares whole texts, numbers and line feeds included.
 */
#include "labels/merge_report.h"

#include <gtest/gtest.h>

#include "labels/testing/tier_from_ends.h"

#include <algorithm>
#include <string>
#include <vector>

namespace labels {
namespace {

constexpr double s = testing::second;

using testing::tier;

// The report must get the same fill tier that was merged, because the losses are told as intervals
// of that tier, numbered from 1.
std::string report(const std::vector<Segment>& fill, const std::vector<Segment>& base, std::size_t shown = 10) {
    return fill_loss_report(fill, merge_tiers_with_losses(fill, base), "g.TextGrid:gestures", "quorral: ", shown);
}

const std::vector<Segment> words = tier({{1, "garbage"}, {1.6, "left"}, {2.5, "garbage"}, {3, "right"}, {4, "garbage"}});

// wave ends inside left and is dropped, although 0.4-1 s of it lay over garbage; nod starts inside
// right and keeps what follows that word, 3-3.9 s.
TEST(FillLossReport, NamesEachLossAndWhatLiesThereNow) {
    const struct {
        const char* what;
        std::vector<Segment> fill, base;
        std::string expected;
    } cases[] = {
        {"nothing lost", tier({{0.5, "up"}, {4, "garbage"}}), words, ""},
        {"dropped inside a word, cut at a word's end",
         tier({{0.4, "garbage"}, {1.5, "wave"}, {2.8, "garbage"}, {3.9, "nod"}, {4, "garbage"}}), words,
         "quorral: warning: 2 fill intervals cut or dropped\n"
         "quorral:   g.TextGrid:gestures, interval 2 (wave, 0.4-1.5 s): dropped: 0.4-1.5 s lies under garbage "
         "0.4-1 s, left 1-1.6 s\n"
         "quorral:   g.TextGrid:gestures, interval 4 (nod, 2.8-3.9 s): cut to 3-3.9 s: 2.8-3 s lies under right "
         "2.5-3 s\n"},
        {"past the base tier's end", tier({{3.5, "garbage"}, {5, "nod"}}), words,
         "quorral: warning: 1 fill interval cut or dropped\n"
         "quorral:   g.TextGrid:gestures, interval 2 (nod, 3.5-5 s): dropped: 3.5-5 s lies under garbage 3.5-4 s and "
         "past the end of the base tier (4 s)\n"},
        {"no length kept", tier({{2.5, "up"}, {4, "garbage"}}), tier({{1, "garbage"}, {2.5, "a"}, {4, "garbage"}}),
         "quorral: warning: 1 fill interval cut or dropped\n"
         "quorral:   g.TextGrid:gestures, interval 1 (up, 0-2.5 s): cut to no length at 2.5 s: 0-2.5 s lies under "
         "garbage 0-1 s, a 1-2.5 s\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(report(c.fill, c.base), c.expected) << c.what;
}

TEST(FillLossReport, ShortListThenHowManyMore) {
    std::vector<std::pair<double, std::string>> ends;
    for (int i = 1; i <= 5; ++i) ends.push_back({3 + 0.1 * i, "nod"});  // all inside "word"
    const std::string text = report(tier(ends), tier({{1, "garbage"}, {4, "word"}, {5, "garbage"}}), 2);
    EXPECT_TRUE(text.starts_with("quorral: warning: 5 fill intervals cut or dropped\n")) << text;
    EXPECT_TRUE(text.ends_with("\nquorral:   ... and 3 more\n")) << text;
    // Headline, two detail lines and the closing count make 4 line feeds; 5 losses less the 2
    // shown leave 3.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
}

}  // namespace
}  // namespace labels
