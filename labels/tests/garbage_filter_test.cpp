#include "labels/garbage_filter.h"

#include "base/input_file.h"
#include "base/output_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace labels {
namespace {

const std::string head = "#!MLF!#\n\"*/full.lab\"\n";

std::string filtered(const std::string& input) { return filter_garbage_and_silence(input).text; }

TEST(GarbageFilter, Behaviours) {
    struct Case {
        const char* what;
        std::string input, expected;
    };
    const std::vector<Case> cases = {
        {"header and dot only", head + ".", head + "."},
        {"empty input", "", head + "."},
        {"drops exactly the four labels",
         head + "0 1 garbage\n1 2 GARBAGE\n2 3 silence\n3 4 SILENCE\n4 5 word\n.", head + "4 5 word\n."},
        {"near misses pass", head + "0 1 Garbage\n1 2 sil\n2 3 silences\n3 4 SILENCe\n.",
         head + "0 1 Garbage\n1 2 sil\n2 3 silences\n3 4 SILENCe\n."},
        {"stops at the first dot", head + "0 1 a\n.\n0 1 b\n.", head + "0 1 a\n."},
        {"no dot: copied to the end, dot added", head + "0 1 a\n1 2 b\n", head + "0 1 a\n1 2 b\n."},
        {"fields kept as read, blanks collapsed", head + "00100\t\t0200   x\r\n.", head + "00100 0200 x\n."},
        {"gap where a line was dropped", head + "0 10 a\n10 20 silence\n20 30 b\n.",
         head + "0 10 a\n20 30 b\n."},
        {"other pattern line replaced", "#!MLF!#\n\"*/other.rec\"\n0 1 a\n.", head + "0 1 a\n."},
        {"long header lines skipped whole", "#!MLF!#" + std::string(200, ' ') + "x\n\"" + std::string(150, 'p') +
                                                "\"\n0 1 a\n.",
         head + "0 1 a\n."},
        {"fields longer than 19 characters", head + "123456789012345678901234 1234567890123456789012345 "
                                                    "a_label_far_longer_than_nineteen\n.",
         head + "123456789012345678901234 1234567890123456789012345 a_label_far_longer_than_nineteen\n."},
    };
    for (const Case& c : cases) EXPECT_EQ(filtered(c.input), c.expected) << c.what;
}

TEST(GarbageFilter, IncompleteLastLineIsNotCopiedButReported) {
    const std::string input = head + "0 1 a\n1 2";
    const FilterResult result = filter_garbage_and_silence(input);
    EXPECT_EQ(result.text, head + "0 1 a\n.");
    EXPECT_EQ(result.incomplete_tail, "1 2");
}

// The plain way to do the same, with stream word reading.
std::string plain_filter(const std::string& input) {
    std::istringstream in(input);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::string out = head, start, end, label;
    while (in >> start && start != ".") {
        if (!(in >> end >> label)) break;
        if (label != "garbage" && label != "GARBAGE" && label != "silence" && label != "SILENCE")
            out += start + " " + end + " " + label + "\n";
    }
    return out + ".";
}

TEST(GarbageFilter, AgreesWithPlainStreamReading) {
    std::mt19937 random(7);
    const std::vector<std::string> words = {"garbage", "GARBAGE", "silence", "SILENCE", "sil", "Garbage",
                                            "a", "word_x", "0", "123", "."};
    const std::vector<std::string> gaps = {" ", "\t", "  ", "\r\n", "\n", "\v", "\f", " \n "};
    for (int round = 0; round < 200; ++round) {
        std::string input = "#!MLF!#\r\n\"*/x.lab\"\n";
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) input += words[random() % words.size()] + gaps[random() % gaps.size()];
        EXPECT_EQ(filtered(input), plain_filter(input)) << input;
    }
}

TEST(GarbageFilter, StreamingIntoAFileGivesTheSameText) {
    std::string input = head;
    for (int i = 0; i < 200000; ++i)
        input += std::to_string(i * 10) + " " + std::to_string(i * 10 + 10) + (i % 3 ? " word\n" : " silence\n");
    input += "0 1 tail";
    test::ScratchDir dir;
    {
        base::OutputFile out(dir / "out.mlf");
        EXPECT_EQ(filter_garbage_and_silence(input, out), "");
        out.commit();
    }
    const std::string streamed = test::read_file(dir / "out.mlf");
    EXPECT_GT(streamed.size(), 2u << 20) << "several blocks written";
    EXPECT_EQ(streamed, filtered(input));
}

}  // namespace
}  // namespace labels
