#include "labels/textgrid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "labels/tests/label_fixtures.h"

namespace labels {
namespace {

using test::Interval;
using test::textgrid;

const std::vector<Segment> nonascii_tier = {
    {0, 10000000, "garbage"}, {10000000, 20000000, "göz_açık"}, {20000000, 30000000, "garbage"}};

TEST(ReadTextGrid, ReadsPraatFilesInEveryEncoding) {
    for (const char* name : {"nonascii_utf8.TextGrid", "nonascii_utf8_bom.TextGrid", "nonascii_utf16.TextGrid",
                             "nonascii_utf16le.TextGrid"})
        EXPECT_EQ(read_textgrid_file(test::fixture(name)), nonascii_tier) << name;
}

TEST(ReadTextGrid, WindowsLineEndsReadTheSame) {
    const auto plain = read_textgrid_file(test::fixture("example_molvant.TextGrid"));
    EXPECT_EQ(plain, read_textgrid_file(test::fixture("example_molvant_crlf.TextGrid")));
    const std::vector<Segment> expected = {{0, 12000000, "garbage"},        {12000000, 18000000, "open"},
                                           {18000000, 40000000, "garbage"}, {40000000, 46000000, "close"},
                                           {46000000, 60000000, "garbage"}};
    EXPECT_EQ(plain, expected);
}

TEST(ReadTextGrid, TextsBecomeLabels) {
    const auto segments = read_textgrid(
        textgrid({{"0", "0.5", "\"\""},
                  {"0.5", "1.25", "\"garbage\""},
                  {"1.25", "2", "\"x\""},
                  {"2", "3", "\"a_label_much_longer_than_fifteen_characters\""},
                  {"3", "4", "\"say_\"\"hi\"\"\""},
                  {"4", "5", "ab"}}),
        "t");
    const std::vector<Segment> expected = {{0, 5000000, "garbage"},
                                           {5000000, 12500000, "garbage"},
                                           {12500000, 20000000, "x"},
                                           {20000000, 30000000, "a_label_much_longer_than_fifteen_characters"},
                                           {30000000, 40000000, "say_\"\"hi\"\""},
                                           {40000000, 50000000, "garbage"}};
    EXPECT_EQ(segments, expected);
}

TEST(ReadTextGrid, KeepsFileOrderAndTimesAsWritten) {
    const auto segments = read_textgrid(textgrid({{"3", "4", "\"b\""}, {"0", "1e-1", "\"a\""}}), "t");
    const std::vector<Segment> expected = {{30000000, 40000000, "b"}, {0, 1000000, "a"}};
    EXPECT_EQ(segments, expected);
}

TEST(ReadTextGrid, HeaderOnlyOrTrailingWhiteSpaceAddsNothing) {
    EXPECT_TRUE(read_textgrid(textgrid({}), "t").empty());
    EXPECT_EQ(read_textgrid(textgrid({{"0", "1", "\"a\""}}) + "\n \t\r\n\n", "t").size(), 1u);
}

TEST(ReadTextGrid, LongHeaderLinesAreSkippedWhole) {
    const auto segments = read_textgrid(textgrid({{"0", "1", "\"a\""}}, std::string(500, 'n')), "t");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].label, "a");
}

struct Fault {
    const char* what;
    std::string text;
    std::string message_part;
};

TEST(ReadTextGrid, RefusesLayoutFaultsNamingFileAndInterval) {
    const std::string one = textgrid({{"0", "1", "\"a\""}});
    const std::vector<Fault> faults = {
        {"text with a blank", textgrid({{"0", "1", "\"a\""}, {"1", "2", "\"open door\""}}),
         "interval 2 (line 22): the text \"open door\" holds white space"},
        {"text of blanks only", textgrid({{"0", "1", "\" \""}}), "interval 1 (line 18): the text \" \" holds white space"},
        {"text with a line break", textgrid({{"0", "1", "\"two\nlines\""}}), "holds white space"},
        {"text word of one character", textgrid({{"0", "1", "x"}}), "interval 1 (line 18): the text is not quoted: x"},
        {"text without closing quote", textgrid({{"0", "1", "\"abc"}}), "the text has no closing quote"},
        {"characters after the closing quote", textgrid({{"0", "1", "\"a\"b"}}), "characters follow the closing quote"},
        {"time that is no number", textgrid({{"0", "one", "\"a\""}}), "interval 1 (line 17): xmax is not a number: one"},
        {"file ends inside an interval", one + "        intervals [2]:\n            xmin = 1\n",
         "interval 2 (line 21): the file ends where xmax should be"},
        {"second tier", one + "    item [2]:\n        class = \"IntervalTier\" \n", "a second tier follows"},
        {"empty file", "", "not a Praat TextGrid text file: it does not begin with the lines File type = "
                           "\"ooTextFile\" and Object class = \"TextGrid\"; the file is empty"},
        {"words", "hello world\n", "not a Praat TextGrid text file: it does not begin with the lines File type = "
                                    "\"ooTextFile\" and Object class = \"TextGrid\"; its first line is 'hello world'"},
        {"zeros", std::string(4096, '\0'), "its first line is '\\0\\0\\0"},
        {"binary TextGrid", "ooBinaryFile\x08TextGrid" + std::string(40, '\0'), "its first line is 'ooBinaryFile\\x08"},
        {"another Praat object", "File type = \"ooTextFile\"\nObject class = \"Sound 2\"\n",
         "not a Praat TextGrid text file"},
        {"short text form", "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n0\n6\n<exists>\n1\n"
                            "\"IntervalTier\"\n\"w\"\n0\n6\n2\n0\n1\n\"\"\n1\n6\n\"a\"\n",
         "interval 1"},
    };
    for (const Fault& fault : faults) {
        try {
            read_textgrid(fault.text, "molvant.textgrid");
            ADD_FAILURE() << fault.what << ": no exception";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("molvant.textgrid: ")) << fault.what << ": " << message;
            EXPECT_NE(message.find(fault.message_part), std::string::npos) << fault.what << ": " << message;
        }
    }
}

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

TEST(ReadTextGrid, PraatFileWithBlankInTextIsRefused) {
    EXPECT_THROW(read_textgrid_file(test::fixture("text_with_blank.TextGrid")), std::runtime_error);
}

TEST(ReadTextGrid, RefusesBrokenUtf16) {
    const std::string odd = std::string("\xFE\xFF\x00", 3);
    const std::string lone_surrogate = std::string("\xFF\xFE\x00\xD8\x41\x00", 6);
    for (const std::string& bytes : {odd, lone_surrogate}) {
        try {
            read_textgrid(bytes, "rethic.textgrid");
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("rethic.textgrid: UTF-16")) << e.what();
        }
    }
}

}  // namespace
}  // namespace labels
