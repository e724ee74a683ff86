/*
 * Checks how annotation files become a list of segments: reading fixtures and texts built in
 * place, choosing a tier by an argument of the form "file:tier", and the messages of refused
 * input. Most tests are tables of cases run in a loop, and each failure prints the case it came
 * from. Expected times are in units of 100 ns, so 5000000 stands for 0.5 s. The last test goes one
 * level lower and looks at the tiers themselves, point tiers included.
 */
#include "labels/annotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"
#include "labels/label_file.h"
#include "labels/textgrid_tiers.h"

namespace labels {
namespace {

using test::textgrid;

// Takes a fixture name with an optional ":tier" after it. The folder is put in front first, so
// parse_tier_choice sees a full path and can find out which part of it is an existing file.
std::vector<Segment> read(const std::string& argument) {
    return read_annotation(parse_tier_choice(test::fixture(argument).string()));
}

// Shared by three cases below, which reach the same tier from two files, with and without naming
// it.
const std::vector<Segment> gestures = {
    {0, 5000000, "garbage"}, {5000000, 12500000, "say_\"hi\""}, {12500000, 20000000, "garbage"}};

TEST(ReadAnnotation, ReadsTheFormsPraatAndAlignersWrite) {
    // Both tiers of one file cover the same span: the four phones from 4000000 to 9000000 together
    // make up the word "left".
    const std::vector<Segment> words = {{0, 4000000, "garbage"}, {4000000, 9000000, "left"}, {9000000, 15000000, "garbage"}};
    const std::vector<Segment> phones = {{0, 4000000, "sil"},       {4000000, 5300000, "L"},
                                         {5300000, 6700000, "EH1"}, {6700000, 8000000, "F"},
                                         {8000000, 9000000, "T"},   {9000000, 15000000, "sil"}};
    const std::vector<Segment> nonascii = {
        {0, 10000000, "garbage"}, {10000000, 20000000, "göz_açık"}, {20000000, 30000000, "garbage"}};
    const struct {
        const char* argument;
        std::vector<Segment> expected;
    } cases[] = {
        {"aligner_words_phones.TextGrid:words", words},
        {"aligner_words_phones.TextGrid:phones", phones},
        {"praat_short.TextGrid", gestures},  // the one interval tier beside a point tier
        {"praat_short.TextGrid:gestures", gestures},
        {"praat_long_points.TextGrid", gestures},
        {"old_short.TextGrid", {{0, 10000000, "up"}, {10000000, 20000000, "garbage"}}},
        {"nonascii_utf16le.TextGrid:word", nonascii},
        {"example_molvant_crlf.TextGrid", read("example_molvant.TextGrid")},
    };
    // The CRLF case has no written-out expectation: it is compared with what the same reader makes
    // of the other fixture, so it shows that the two agree, not what they hold.
    for (const auto& c : cases) EXPECT_EQ(read(c.argument), c.expected) << c.argument;
}

TEST(ReadAnnotation, ReadsLabelFilesWithOneList) {
    base::testing::ScratchDir dir;
    // The score -3.5 in the first text has no place in a segment, so the text with header and
    // score and the plain one must give equal lists.
    const std::vector<Segment> expected = {{0, 100, "a"}, {100, 250, "sil"}};
    for (const char* text : {"#!MLF!#\n\"*/take1.rec\"\n0 100 a -3.5\n100 250 sil\n.\n", "0 100 a\n100 250 sil\n"}) {
        base::testing::write_file(dir / "take1.lab", text);
        EXPECT_EQ(read_annotation({dir / "take1.lab", ""}), expected) << text;
    }
}

// Boundaries less than one 100 ns unit apart are one boundary.
TEST(ReadAnnotation, JoinsBoundariesThatDifferByLessThanAUnit) {
    // The first interval ends at 4000000.0001 units and the second starts at 4000000, an overlap
    // of 0.0001 units. A whole unit or more would not fall under this rule; the gap of 0.5 s in
    // the next test is refused.
    const std::string text = textgrid({{"0", "0.40000000001", "\"a\""}, {"0.4", "1", "\"b\""}});
    // The joined boundary is the end of the earlier interval, not the start of the later one. It
    // is written as the same product so that the doubles can compare equal.
    const std::vector<Segment> expected = {{0, 0.40000000001 * 1e7, "a"}, {0.40000000001 * 1e7, 10000000, "b"}};
    EXPECT_EQ(read_annotation(text, {"t.TextGrid", ""}), expected);
}

TEST(ReadAnnotation, RefusesNamingFileTierAndReason) {
    const std::string aligner = base::testing::read_file(test::fixture("aligner_words_phones.TextGrid"));
    const std::string short_form = base::testing::read_file(test::fixture("praat_short.TextGrid"));
    std::string cut = textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"b\""}, {"2", "3", "\"c\""}});
    // Cuts at the start of a line, so two whole intervals remain while the tier still announces
    // three.
    cut.resize(cut.find("        intervals [3]"));
    const struct {
        const char* what;
        std::string text;
        std::string tier;
        std::string message;
    } cases[] = {
        {"several interval tiers", aligner, "",
         "a.TextGrid: holds 2 interval tiers; name the one to read; its tiers: \"words\" (interval), \"phones\" "
         "(interval)"},
        {"no such tier", aligner, "Words", "a.TextGrid: has no tier \"Words\"; its tiers: \"words\""},
        {"point tier", short_form, "bell",
         "a.TextGrid: tier \"bell\" is a point tier, where an interval tier is needed"},
        {"cut file", cut, "",
         "a.TextGrid: tier \"words\" (line 23): the file ends after 2 of the 3 intervals that the tier announces"},
        {"gap", textgrid({{"0", "1", "\"a\""}, {"1.5", "2", "\"b\""}}), "words",
         "a.TextGrid: tier \"words\", interval 2 (line 22): starts at 1.5 s, not where interval 1 ends (1 s): "
         "the intervals leave a gap"},
        {"overlap", textgrid({{"0", "1", "\"a\""}, {"0.5", "2", "\"b\""}}), "", "the intervals overlap"},
        {"reversed interval", textgrid({{"0", "1", "\"a\""}, {"1", "0.5", "\"b\""}}), "",
         "interval 2 (line 22): ends at 0.5 s, before it starts (1 s)"},
        {"blank in a text", textgrid({{"0", "1", "\"open door\""}}), "",
         "tier \"words\", interval 1 (line 18): the text \"open door\" holds white space"},
        {"tier of a label file", "0 1 a\n", "words",
         "a.TextGrid: a label file has no tiers, so none can be named \"words\""},
        {"several lists", "#!MLF!#\n\"*/a.lab\"\n0 1 a\n.\n\"*/b.lab\"\n0 1 b\n.\n", "",
         "a.TextGrid: holds 2 label lists; one recording's labels are one list"},
    };
    for (const auto& c : cases) {
        try {
            read_annotation(c.text, {"a.TextGrid", c.tier});
            // Does not stop the loop, so the remaining cases still run. An exception of a type
            // other than format_error is not caught below and fails the test.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const format_error& e) {
            // Looks for a part of the message, which lets some cases give just the reason without
            // the file and tier before it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(ReadAnnotation, MissingFileIsAFileError) {
    // A file that cannot be opened is told apart from one whose contents are refused, which throws
    // format_error.
    EXPECT_THROW(read_annotation({"/nonexistent/a.TextGrid", "words"}), base::file_error);
}

TEST(ParseTierChoice, SplitsAfterTheLongestPrefixThatNamesAFile) {
    base::testing::ScratchDir dir;
    base::testing::write_file(dir / "odd:name.TextGrid", "");
    // With both "odd" and "odd:name.TextGrid" present, a search that stopped at the shortest
    // existing prefix would take "odd" as the file and "name.TextGrid:words" as the tier.
    base::testing::write_file(dir / "odd", "");
    base::testing::write_file(dir / "grid.TextGrid", "");
    std::filesystem::create_directory(dir / "folder");
    const std::string odd = (dir / "odd:name.TextGrid").string();
    const std::string grid = (dir / "grid.TextGrid").string();
    const std::string folder = (dir / "folder").string();
    // When the whole argument names a file the tier stays empty, even with a ':' in the name. When
    // no prefix names one, the split is at the last ':', as for the folder: "folder:a:b" gives
    // "folder:a" and "b".
    const struct {
        std::string argument, file, tier;
    } cases[] = {
        {"a.TextGrid", "a.TextGrid", ""},
        {"a.TextGrid:words", "a.TextGrid", "words"},
        {"dir/a:b.TextGrid:phones", "dir/a:b.TextGrid", "phones"},  // nothing exists: the last ':'
        {"a.TextGrid:", "a.TextGrid", ""},
        {odd, odd, ""},
        {odd + ":words", odd, "words"},
        {odd + ":spk:A", odd, "spk:A"},  // not the file "odd", nor "odd:name.TextGrid:spk"
        {grid + ":spk:A", grid, "spk:A"},
        {grid + ":a:b:c", grid, "a:b:c"},
        {folder + ":a:b", folder + ":a", "b"},  // a folder names no file
    };
    for (const auto& c : cases) {
        const TierChoice choice = parse_tier_choice(c.argument);
        EXPECT_EQ(choice.file.string(), c.file) << c.argument;
        EXPECT_EQ(choice.tier, c.tier) << c.argument;
    }
}

TEST(ReadTextGridTiers, PointTiersKeepTheirTimesAndMarks) {
    const auto tiers = read_textgrid_tiers(base::testing::read_file(test::fixture("praat_short.TextGrid")), "t");
    // Must stop the test on a mismatch, because the lines below index the second tier.
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_FALSE(tiers[1].is_interval);
    EXPECT_EQ(tiers[1].name, "bell");
    ASSERT_EQ(tiers[1].items.size(), 2u);
    EXPECT_EQ(tiers[1].items[0].xmin, 7000000);
    EXPECT_EQ(tiers[1].items[0].text, "ding");
    // A point without a mark keeps its empty text and is not left out.
    EXPECT_EQ(tiers[1].items[1].text, "");
}

}  // namespace
}  // namespace labels
