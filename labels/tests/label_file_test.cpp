#include "labels/label_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace labels {
namespace {

std::vector<std::string> triples(std::string_view body, bool* at_terminator = nullptr,
                                 std::string* tail = nullptr) {
    LabelScanner scanner(body);
    std::vector<std::string> got;
    LabelLine line;
    while (scanner.next(line))
        got.push_back(std::string(line.start) + "|" + std::string(line.end) + "|" + std::string(line.label));
    EXPECT_FALSE(scanner.next(line)) << "a finished scanner stays finished";
    if (at_terminator) *at_terminator = scanner.ended_at_terminator();
    if (tail) *tail = std::string(scanner.incomplete_tail());
    return got;
}

struct ScanCase {
    const char* what;
    std::string body;
    std::vector<std::string> expected;
    bool at_terminator;
    std::string tail;
};

TEST(LabelScanner, ReadsTriplesUpToTerminatorOrEnd) {
    const std::vector<ScanCase> cases = {
        {"empty list", ".", {}, true, ""},
        {"nothing at all", "", {}, false, ""},
        {"stops at the first list's end", "0 5 a\n5 9 b\n.\n0 3 c\n.", {"0|5|a", "5|9|b"}, true, ""},
        {"no terminator", "0 5 a\n5 9 b\n", {"0|5|a", "5|9|b"}, false, ""},
        {"every scanf white space separates", "0\t5 \v a\r\n5\f9   b", {"0|5|a", "5|9|b"}, false, ""},
        {"a dot is a terminator only as a start", "0 . .\n.", {"0|.|."}, true, ""},
        {"one word left over", "0 5 a\n7", {"0|5|a"}, false, "7"},
        {"two words left over", "0 5 a\n7  9\n", {"0|5|a"}, false, "7  9"},
        {"a four-field line shifts the rest", "0 5 a 0.9\n5 9 b\n.", {"0|5|a", "0.9|5|9"}, false, "b\n."},
    };
    for (const ScanCase& c : cases) {
        bool at_terminator = false;
        std::string tail;
        EXPECT_EQ(triples(c.body, &at_terminator, &tail), c.expected) << c.what;
        EXPECT_EQ(at_terminator, c.at_terminator) << c.what;
        EXPECT_EQ(tail, c.tail) << c.what;
    }
}

TEST(LabelScanner, HandlesWordsOfAnyLength) {
    const std::string label(5000, 'x');
    const std::string start(300, '1');
    EXPECT_EQ(triples(start + " 2 " + label + "\n."), std::vector<std::string>{start + "|2|" + label});
}

TEST(HeaderSkipping, LinesAreSkippedWholeAndWordsAsWords) {
    const std::string long_line = "#!MLF!#" + std::string(300, '-');
    EXPECT_EQ(skip_header_lines(long_line + "\r\n\"*/other.lab\"\r\n0 1 a\r\n."), "0 1 a\r\n.");
    EXPECT_EQ(skip_header_lines("#!MLF!#\n"), "");
    EXPECT_EQ(skip_header_words("#!MLF!#   \"*/x.lab\"\n0 1 a"), "\n0 1 a");
}

TEST(FormatTime, RoundsLikePrintf) {
    const std::vector<std::pair<double, std::string>> cases = {
        {4.6, "5"},           {4.4, "4"},           {0.5, "0"},
        {1.5, "2"},           {2.5, "2"},           {1.25 * 10000000.0, "12500000"},
        {0.9 * 10000000.0, "9000000"}, {0.0, "0"}, {-0.4, "-0"},
        {1e22, "10000000000000000000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_time(value), text) << value;
}

TEST(ParseNumber, AcceptsWholeDecimalWordsOnly) {
    const std::vector<std::pair<std::string, double>> good = {
        {"0", 0}, {"1.25", 1.25}, {"-3", -3}, {"+2.5e1", 25}, {".5", 0.5}};
    for (const auto& [word, value] : good) {
        double parsed = -1;
        EXPECT_TRUE(parse_number(word, parsed)) << word;
        EXPECT_EQ(parsed, value) << word;
    }
    for (const std::string word : {"", ".", "1.2x", "\"IntervalTier\"", "abc"}) {
        double parsed = 0;
        EXPECT_FALSE(parse_number(word, parsed)) << word;
    }
}

TEST(Writers, MakeTheLabelFileForm) {
    std::string out;
    append_header(out);
    append_label_line(out, 0.0, 4.6, "a");
    append_label_line(out, "00100", "200", "b");
    append_terminator(out);
    EXPECT_EQ(out, "#!MLF!#\n\"*/full.lab\"\n0 5 a\n00100 200 b\n.");
}

}  // namespace
}  // namespace labels
