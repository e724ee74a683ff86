/*
 * Pins down, byte for byte, how records become the text of an HTK master label file. Two helpers
 * start from an empty string and call the writer for a whole list or for a window; the window
 * helper takes seconds and turns them into the 100 ns units of the records. The window tests then
 * try the limits of the range, where one record more or less would be written.
 */
#include "labels/mlf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace labels {
namespace {

const std::vector<Segment> example = {
    {0, 5000000, "garbage"},         {5000000, 9000000, "up"},        {9000000, 12000000, "garbage"},
    {12000000, 18000000, "open"},    {18000000, 25000000, "garbage"}, {25000000, 31000000, "down"},
    {31000000, 40000000, "garbage"}, {40000000, 46000000, "close"},   {46000000, 60000000, "garbage"}};

const std::string head = "#!MLF!#\n\"*/full.lab\"\n";

std::string whole(const std::vector<Segment>& records) {
    std::string out;
    write_labels(out, records);
    return out;
}

std::string window(const std::vector<Segment>& records, double start_s, double end_s) {
    std::string out;
    write_labels_in_window(out, records, start_s * 10000000.0, end_s * 10000000.0);
    return out;
}

// Starts and ends are rounded on their own, 4.6 to 5 and 4.4 to 4, so neighbours may overlap in
// the text. No line feed follows the closing dot.
TEST(WriteLabels, WritesEveryRecordRoundedAndEndsWithDot) {
    EXPECT_EQ(whole({{0, 4.6, "a"}, {4.4, 12500000, "b"}}), head + "0 5 a\n4 12500000 b\n.");
    EXPECT_EQ(whole({}), head + ".");
}

// Writing begins with the first record that starts at or after 10000000, so 9000000-12000000 is
// left out; close ends at 46000000, within 47000000, and the next record ends past it.
TEST(WriteLabelsInWindow, WorkedExampleWritesSlotsFourToEight) {
    EXPECT_EQ(window(example, 1.0, 4.7), head +
                                             "12000000 18000000 open\n"
                                             "18000000 25000000 garbage\n"
                                             "25000000 31000000 down\n"
                                             "31000000 40000000 garbage\n"
                                             "40000000 46000000 close\n"
                                             ".");
}

TEST(WriteLabelsInWindow, WindowRules) {
    struct Case {
        const char* what;
        double start, end;
        std::string expected;
    };
    // Both limits belong to the window, and a record is written whole or not at all.
    const std::vector<Case> cases = {
        {"start at 0 and end after all is the whole list", 0, 6, whole(example)},
        {"negative start and later end too", -3, 100, whole(example)},
        {"end before the first considered record ends", 1.0, 1.7, head + "."},
        {"start after the last record's start", 4.7, 100, head + "."},
        {"a record starting at the window start is taken", 1.2, 1.8, head + "12000000 18000000 open\n."},
        {"a record ending at the window end is written", 0.9, 1.2, head + "9000000 12000000 garbage\n."},
        {"writing stops at the first record ending past the end", 0.5, 2.6,
         head + "5000000 9000000 up\n9000000 12000000 garbage\n12000000 18000000 open\n"
                "18000000 25000000 garbage\n."},
    };
    for (const Case& c : cases) EXPECT_EQ(window(example, c.start, c.end), c.expected) << c.what;
}

TEST(WriteLabelsInWindow, StopsAtFirstRecordPastTheEndEvenIfLaterOnesFit) {
    // A record that runs backwards (overlapping tiers) after one that ends late.
    const std::vector<Segment> records = {{0, 10, "a"}, {10, 50, "b"}, {50, 20, "c"}};
    std::string out;
    write_labels_in_window(out, records, 0, 30);
    EXPECT_EQ(out, head + "0 10 a\n.");
}

}  // namespace
}  // namespace labels
