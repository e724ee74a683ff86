/*
 * Checks the fast garbage and silence filter in two ways: against written-out results for chosen
 * inputs, and against the plain filter on random label texts. The two filters report refusal
 * differently, one by format_error and the other by nullopt, so the exception is turned into
 * nullopt before comparing. The random generators have fixed seeds, which makes a failing input
 * come back on the next run. The parsing of drop lists is tested at the end.
 */
#include "labels/garbage_filter.h"
#include "labels/testing/plain_filter.h"

#include "base/command_line.h"
#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace labels {
namespace {

// Serves as the start of inputs and also of expected outputs, since a plain label file and an MLF
// without lists are both written with this pattern line.
const std::string head = "#!MLF!#\n\"*/full.lab\"\n";

std::string filtered(const std::string& input) { return filter_garbage_and_silence(input, "in.mlf"); }

// The fast filter's result, or nullopt when it refuses the input.
std::optional<std::string> filtered_or_refused(const std::string& input) {
    try {
        return filtered(input);
    } catch (const format_error&) {
        // Just format_error counts as a refusal; another exception passes through and fails the
        // test.
        return std::nullopt;
    }
}

TEST(GarbageFilter, Behaviours) {
    struct Case {
        const char* what;
        std::string input, expected;
    };
    // Each expected text ends in "." with no newline, whether or not the input had a "." or a
    // newline at its end. Labels are compared whole and exactly, so "silences" and "SILENCe" stay.
    const std::vector<Case> cases = {
        {"header and dot only", head + ".", head + "."},
        {"empty input", "", head + "."},
        {"drops exactly the four labels",
         head + "0 1 garbage\n1 2 GARBAGE\n2 3 silence\n3 4 SILENCE\n4 5 word\n.", head + "4 5 word\n."},
        {"near misses pass", head + "0 1 Garbage\n1 2 sil\n2 3 silences\n3 4 SILENCe\n.",
         head + "0 1 Garbage\n1 2 sil\n2 3 silences\n3 4 SILENCe\n."},
        {"no dot: copied to the end, dot added", head + "0 1 a\n1 2 b\n", head + "0 1 a\n1 2 b\n."},
        {"fields kept as read, blanks collapsed", head + "00100\t\t0200   x\r\n.", head + "00100 0200 x\n."},
        {"gap where a line was dropped", head + "0 10 a\n10 20 silence\n20 30 b\n.",
         head + "0 10 a\n20 30 b\n."},
        {"a list keeps its own pattern line", "#!MLF!#\n\"*/other.rec\"\n0 1 a\n.",
         "#!MLF!#\n\"*/other.rec\"\n0 1 a\n."},
        {"a plain label file gets the full.lab pattern", "0 1 a\n", head + "0 1 a\n."},
        {"long header lines skipped whole", "#!MLF!#" + std::string(200, ' ') + "x\n\"" + std::string(150, 'p') +
                                                "\"\n0 1 a\n.",
         "#!MLF!#\n\"" + std::string(150, 'p') + "\"\n0 1 a\n."},
        {"fields longer than 19 characters", head + "123456789012345678901234 1234567890123456789012345 "
                                                    "a_label_far_longer_than_nineteen\n.",
         head + "123456789012345678901234 1234567890123456789012345 a_label_far_longer_than_nineteen\n."},
        {"an MLF without lists", "#!MLF!#\n\n", head + "."},
    };
    for (const Case& c : cases) EXPECT_EQ(filtered(c.input), c.expected) << c.what;
}

TEST(GarbageFilter, AgreesWithThePlainFilter) {
    std::mt19937 random(7);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string input = test::random_label_text(random);
        const std::optional<std::string> fast = filtered_or_refused(input);
        EXPECT_EQ(fast, filter_garbage_and_silence_plainly(input)) << input;
        accepted += fast.has_value();
    }
    // Two refusals also compare equal, so without this floor the test could pass while hardly any
    // copies were compared.
    EXPECT_GT(accepted, 300) << "too few accepted inputs to compare outputs";
}

TEST(GarbageFilter, ADropListAgreesWithThePlainFilter) {
    // The given list replaces the default one, it does not add to it: "garbage" is kept here,
    // while "word" is dropped.
    FilterSettings settings{parse_drop_list("sil,silence,word")};
    std::mt19937 random(11);
    for (int round = 0; round < 1000; ++round) {
        const std::string input = test::random_label_text(random);
        // Stays nullopt when the filter throws, which is how the plain filter reports a refusal.
        std::optional<std::string> fast;
        try {
            fast = filter_garbage_and_silence(input, "in.mlf", settings);
        } catch (const format_error&) {
        }
        EXPECT_EQ(fast, filter_garbage_and_silence_plainly(input, settings)) << input;
    }
    // The third field decides, whatever follows it: "0 5 sil -1" goes in spite of its score, "5 9
    // word" goes too, and the line with "garbage" is all that remains.
    const std::string hvite = "#!MLF!#\n\"*/take1.rec\"\n0 5 sil -1\n5 9 word\n9 12 garbage\n.\n";
    EXPECT_EQ(filter_garbage_and_silence(hvite, "in.mlf", settings), "#!MLF!#\n\"*/take1.rec\"\n9 12 garbage\n.");
}

TEST(DropList, ParsesCommaSeparatedLabelsOrRefuses) {
    EXPECT_EQ(parse_drop_list("sil,sp,spn,pau").labels, (std::vector<std::string>{"sil", "sp", "spn", "pau"}));
    EXPECT_EQ(parse_drop_list("SIL").labels, std::vector<std::string>{"SIL"});
    EXPECT_FALSE(parse_drop_list("sil").contains("SIL")) << "compared exactly";
    EXPECT_TRUE(default_drop_set().contains("GARBAGE"));
    EXPECT_FALSE(default_drop_set().contains("sil"));
    // An empty label is refused wherever it stands, alone, in the middle or after a last comma,
    // and so is a label with a blank in it. The error is a usage_error because the list is an
    // argument, not file content.
    for (const char* bad : {"", ",", "sil,,sp", "sil,", "a b"})
        EXPECT_THROW(parse_drop_list(bad), base::usage_error) << bad;
}

}  // namespace
}  // namespace labels
