/*
 * Checks that TextGrid text becomes segments with the right times and labels, and that faulty
 * input is refused with a message naming its source. Inputs are built in memory by textgrid, often
 * changed by string edits, or come from fixture files. Expected times count ten million units to
 * the second, so 0.5 in a file is 5000000 in a Segment. An interval with an empty text is expected
 * under the label garbage. One test also runs Praat over the same inputs when it is installed.
 */
#include "labels/textgrid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"

namespace labels {
namespace {

using test::Interval;
using test::textgrid;

const std::vector<Segment> nonascii_tier = {
    {0, 10000000, "garbage"}, {10000000, 20000000, "göz_açık"}, {20000000, 30000000, "garbage"}};

// The six files must give identical segments, so neither the encoding nor a byte order mark may
// show in a label. A mismatch does not stop the loop, and the appended name tells which file
// failed.
TEST(ReadTextGrid, ReadsPraatFilesInEveryEncoding) {
    for (const char* name : {"nonascii_utf8.TextGrid", "nonascii_utf8_bom.TextGrid", "nonascii_utf16.TextGrid",
                             "nonascii_utf16le.TextGrid", "nonascii_utf16_nobom.TextGrid",
                             "nonascii_utf16le_nobom.TextGrid"})
        EXPECT_EQ(read_textgrid_file(test::fixture(name)), nonascii_tier) << name;
}

// Comparing the two files alone would pass if both were misread in the same way, so the plain one
// is also held to fixed segments.
TEST(ReadTextGrid, WindowsLineEndsReadTheSame) {
    const auto plain = read_textgrid_file(test::fixture("example_molvant.TextGrid"));
    EXPECT_EQ(plain, read_textgrid_file(test::fixture("example_molvant_crlf.TextGrid")));
    const std::vector<Segment> expected = {{0, 12000000, "garbage"},        {12000000, 18000000, "open"},
                                           {18000000, 40000000, "garbage"}, {40000000, 46000000, "close"},
                                           {46000000, 60000000, "garbage"}};
    EXPECT_EQ(plain, expected);
}

// Only the outer quotes are taken off: a doubled quote inside the text stays doubled in the label,
// as the last interval shows. An empty text and a written garbage give the same label, and a long
// label is not shortened.
TEST(ReadTextGrid, TextsBecomeLabels) {
    const auto segments = read_textgrid(
        textgrid({{"0", "0.5", "\"\""},
                  {"0.5", "1.25", "\"garbage\""},
                  {"1.25", "2", "\"x\""},
                  {"2", "3", "\"a_label_much_longer_than_fifteen_characters\""},
                  {"3", "4", "\"say_\"\"hi\"\"\""}}),
        "t");
    const std::vector<Segment> expected = {{0, 5000000, "garbage"},
                                           {5000000, 12500000, "garbage"},
                                           {12500000, 20000000, "x"},
                                           {20000000, 30000000, "a_label_much_longer_than_fifteen_characters"},
                                           {30000000, 40000000, "say_\"\"hi\"\""}};
    EXPECT_EQ(segments, expected);
}

// The later interval comes first and must stay first; the gap between 0.1 and 3 seconds is not
// filled. 1e-1 checks exponent notation, giving 1000000.
TEST(ReadTextGrid, KeepsFileOrderAndTimesAsWritten) {
    const auto segments = read_textgrid(textgrid({{"3", "4", "\"b\""}, {"0", "1e-1", "\"a\""}}), "t");
    const std::vector<Segment> expected = {{30000000, 40000000, "b"}, {0, 1000000, "a"}};
    EXPECT_EQ(segments, expected);
}

TEST(ReadTextGrid, HeaderOnlyOrTrailingWhiteSpaceAddsNothing) {
    EXPECT_TRUE(read_textgrid(textgrid({}), "t").empty());
    EXPECT_EQ(read_textgrid(textgrid({{"0", "1", "\"a\""}}) + "\n \t\r\n\n", "t").size(), 1u);
}

// Praat reads by tokens: the blank third line and the line breaks are not needed.
TEST(ReadTextGrid, ReadsByTokensLikePraat) {
    std::string no_blank_line = textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"\""}});
    // Erases one of the two newlines after the Object class line, which leaves the line break but
    // no blank line.
    no_blank_line.erase(no_blank_line.find("\n\n"), 1);
    // The same values in the same order without any keys: the file's range, the tier count, then
    // class, name, range, interval count and the two intervals. The tier name differs from the
    // other input, but segments do not carry it.
    const std::string short_form = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n0\n6\n<exists>\n1\n"
                                   "\"IntervalTier\"\n\"w\"\n0\n6\n2\n0\n1\n\"a\"\n1\n2\n\"\"\n";
    const std::vector<Segment> expected = {{0, 10000000, "a"}, {10000000, 20000000, "garbage"}};
    EXPECT_EQ(read_textgrid(no_blank_line, "t"), expected);
    EXPECT_EQ(read_textgrid(short_form, "t"), expected);
}

// The search resumes behind the inserted text, so a replacement may contain what it replaces:
// "size = 1" becomes "size = 1 !" once and is not matched again. from must not be empty, as it
// would then match at every position.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Praat reads the values of the long form in their order and passes over the
// words between them, so files written by other tools read as Praat reads them.
TEST(ReadTextGrid, ReadsTheLongFormAsPraatDoes) {
    const std::string plain = textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"\""}});
    const std::string head = plain.substr(0, plain.find("xmin"));  // File type, Object class
    // Each case changes the layout of plain but none of its values. In the comments case, the 7
    // and the "x" after the exclamation mark would be taken for values if the comment were not
    // skipped. The trailing blank in "xmax = 1 " ties that edit to the first interval. In the last
    // case head keeps its line breaks, and only what follows is joined into one line.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"as ELAN exports it", replaced(replaced(replaced(plain, "item [1]:", "item[1]:"), "intervals [1]:",
                                                 "intervals [1]"), "intervals [2]:", "intervals [2]")},
        {"comments", replaced(replaced(plain, "xmax = 1 ", "xmax = 1 ! the end 7 \"x\""), "size = 1", "size = 1 !")},
        {"other words between the values", replaced(replaced(plain, "text =", "label:"), "xmin =", "from")},
        {"the values on one line", head + replaced(plain.substr(head.size()), "\n", " ")},
    };
    const std::vector<Segment> expected = {{0, 10000000, "a"}, {10000000, 20000000, "garbage"}};
    base::testing::ScratchDir dir;
    // The shell's command -v finds out whether Praat can be run. Without it the test still checks
    // read_textgrid on each case.
    const bool have_praat = std::system("command -v praat > /dev/null 2>&1") == 0;
    // A Praat script that opens the file named by its argument and prints the label of interval 1
    // in tier 1, which is "a" in each case.
    base::testing::write_file(dir / "labels.praat", "form f\n  sentence file x\nendform\nRead from file: file$\n"
                                                    "label$ = Get label of interval: 1, 1\nwriteInfoLine: label$\n");
    for (const auto& c : cases) {
        EXPECT_EQ(read_textgrid(c.text, "t"), expected) << c.what;
        if (!have_praat) continue;  // Praat itself reads each of them
        base::testing::write_file(dir / "case.TextGrid", c.text);
        const auto praat = base::testing::run(dir.path(), "praat", {"--no-pref-files", "--run", "labels.praat",
                                                                    "case.TextGrid"});
        EXPECT_EQ(praat.out, "a\n") << c.what << praat.err;
    }
    const auto tiers = read_textgrid_tiers(base::testing::read_file(test::fixture("elan_export.TextGrid")), "t");
    // ASSERT ends the test here on a wrong count, since the lines below index into tiers.
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_EQ(tiers[0].name, "spk:A");
    EXPECT_EQ(tiers[1].items.size(), 2u);
}

// The tier name of 500 characters makes one header line very long; the interval after it must
// still be read in full.
TEST(ReadTextGrid, LongHeaderLinesAreSkippedWhole) {
    const auto segments = read_textgrid(textgrid({{"0", "1", "\"a\""}}, std::string(500, 'n')), "t");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].label, "a");
}

// One refused input: what labels a failure, and message_part is a piece that the error message
// must contain, not the whole of it.
struct Fault {
    const char* what;
    std::string text;
    std::string message_part;
};

TEST(ReadTextGrid, RefusesLayoutFaultsNamingFileAndInterval) {
    const std::string one = textgrid({{"0", "1", "\"a\""}});
    const std::string two = textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"b\""}});
    const std::string elan = base::testing::read_file(test::fixture("elan_export.TextGrid"));
    const std::vector<Fault> faults = {
        {"text with a blank", textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"open door\""}}),
         "interval 2 (line 22): the text \"open door\" holds white space"},
        {"text of blanks only", textgrid({{"0", "1", "\" \""}}), "interval 1 (line 18): the text \" \" holds white space"},
        {"text with a line break", textgrid({{"0", "1", "\"two\nlines\""}}), "holds white space"},
        {"text word of one character", textgrid({{"0", "1", "x"}}), "interval 1 (line 18): the text is not quoted: x"},
        {"text word of two characters", textgrid({{"0", "1", "ab"}}), "interval 1 (line 18): the text is not quoted: ab"},
        {"not a number", textgrid({{"nan", "1", "\"a\""}}), "interval 1 (line 16): xmin is not a number: nan"},
        {"infinite", textgrid({{"0", "inf", "\"a\""}}), "interval 1 (line 17): xmax is not a number: inf"},
        {"beyond double", textgrid({{"0", "1e400", "\"a\""}}), "interval 1 (line 17): xmax is out of range: 1e400"},
        {"wrong key", textgrid({{"0", "1 \n            xmox = 2", "\"a\""}}),
         "interval 1 (line 18): found the number '2' where the text should be"},
        {"text without closing quote", textgrid({{"0", "1", "\"abc"}}), "the text has no closing quote"},
        {"characters after the closing quote", textgrid({{"0", "1", "\"a\"b"}}), "characters follow the closing quote"},
        {"time that is no number", textgrid({{"0", "one", "\"a\""}}), "interval 1 (line 17): xmax is not a number: one"},
        {"file ends inside an interval", two.substr(0, two.find("            xmax = 2")),
         "interval 2 (line 21): the file ends where xmax should be"},
        {"second tier", one + "    item [2]:\n        class = \"IntervalTier\" \n",
         "line 19: text follows the last of the 1 tiers that the file announces: 'item'"},
        {"cut file", one.substr(0, one.find("        intervals [1]")), "the file ends after 0 of the 1 intervals"},
        {"empty file", "", "not a Praat TextGrid text file: it does not begin with the lines File type = "
                           "\"ooTextFile\" and Object class = \"TextGrid\"; the file is empty"},
        {"words", "hello world\n", "not a Praat TextGrid text file: it does not begin with the lines File type = "
                                    "\"ooTextFile\" and Object class = \"TextGrid\"; its first line is 'hello world'"},
        {"zeros", std::string(4096, '\0'), "its first line is '\\0\\0\\0"},
        {"binary TextGrid", "ooBinaryFile\x08TextGrid" + std::string(40, '\0'), "its first line is 'ooBinaryFile\\x08"},
        {"another Praat object", "File type = \"ooTextFile\"\nObject class = \"Sound 2\"\n",
         "not a Praat TextGrid text file"},
        {"unknown tier class", replaced(one, "\"IntervalTier\"", "\"IntervalTie\""),
         "tier 1 (line 10): the tier's class is \"IntervalTie\""},
        {"a text for a time", textgrid({{"0", "\"1\"", "\"a\""}}),
         "interval 1 (line 17): found the text \"1\" where xmax should be"},
        {"cut ELAN export", elan.substr(0, elan.find("            xmax = 2")),
         "tier \"spk:A\", interval 2 (line 21): the file ends where xmax should be"},
        {"chronological form", base::testing::read_file(test::fixture("chronological.TextGrid")),
         "a TextGrid in Praat's chronological form, which is not read: save it as a text file in Praat"},
        {"two interval tiers", base::testing::read_file(test::fixture("aligner_words_phones.TextGrid")),
         "holds 2 interval tiers; name the one to read; its tiers: \"words\" (interval), \"phones\" (interval)"},
    };
    for (const Fault& fault : faults) {
        try {
            read_textgrid(fault.text, "molvant.textgrid");
            // Reached only if nothing was thrown. It records the failure without ending the loop,
            // so the remaining faults are still tried.
            ADD_FAILURE() << fault.what << ": no exception";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must begin with the name given as second argument, so that a user can
            // tell which input was refused.
            EXPECT_TRUE(message.starts_with("molvant.textgrid: ")) << fault.what << ": " << message;
            EXPECT_NE(message.find(fault.message_part), std::string::npos) << fault.what << ": " << message;
        }
    }
}

// Writes intervals given in seconds and reads them back. The writer doubles the quotes inside a
// text and the reader leaves them doubled, so say_"hi" returns as say_""hi"". The empty text
// returns as garbage. The tier's xmax of 30 is the end of the last interval, and an empty list
// must still give text that can be read.
TEST(TextGridText, ReadsBackAsWritten) {
    const std::vector<TextGridInterval> intervals = {
        {0, 0.5, ""}, {0.5, 1.25, "nod"}, {1.25, 7.5, "say_\"hi\""}, {7.5, 30, "göz_açık"}};
    const std::string text = textgrid_text("gestures", intervals);
    EXPECT_NE(text.find("        name = \"gestures\" \n        xmin = 0 \n        xmax = 30 \n"), std::string::npos);
    const std::vector<Segment> expected = {{0, 5000000, "garbage"},
                                           {5000000, 12500000, "nod"},
                                           {12500000, 75000000, "say_\"\"hi\"\""},
                                           {75000000, 300000000, "göz_açık"}};
    EXPECT_EQ(read_textgrid(text, "t"), expected);
    EXPECT_TRUE(read_textgrid(textgrid_text("empty", {}), "t").empty());
}

// One text with a blank refuses the whole file; the interval is not skipped or altered.
TEST(ReadTextGrid, PraatFileWithBlankInTextIsRefused) {
    EXPECT_THROW(read_textgrid_file(test::fixture("text_with_blank.TextGrid")), std::runtime_error);
}

TEST(ReadTextGrid, RefusesBrokenUtf16) {
    // The lengths are passed explicitly because both strings hold zero bytes, at which a plain
    // literal would end. The first has a big-endian mark and then a single byte, half of a UTF-16
    // unit.
    const std::string odd = std::string("\xFE\xFF\x00", 3);
    // After the little-endian mark, the bytes 00 D8 form the unit D800, a high surrogate. It needs
    // a low surrogate next, but 41 00 is the letter A.
    const std::string lone_surrogate = std::string("\xFF\xFE\x00\xD8\x41\x00", 6);
    for (const std::string& bytes : {odd, lone_surrogate}) {
        try {
            read_textgrid(bytes, "rethic.textgrid");
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // The prefix holds both the given name and the word UTF-16, so a refusal for some
            // later layout fault would not pass.
            EXPECT_TRUE(std::string(e.what()).starts_with("rethic.textgrid: UTF-16")) << e.what();
        }
    }
}

}  // namespace
}  // namespace labels
