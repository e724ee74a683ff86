// Reading a label file part by part against reading it whole: the same copy
// or the same refusal (its line number included) whatever the size of the
// parts, and a wrong guess of several lists put right by a second reading.
#include "labels/input_parts.h"

#include "labels/garbage_filter.h"
#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace labels {
namespace {

using namespace base::testing;

// Keeps the whole copy in memory: flush_if_full does nothing, so a copy made under a wrong guess
// can simply be thrown away.
struct TextOutput {
    std::string text;
    std::string& buffer() noexcept { return text; }
    void flush_if_full() noexcept {}
};

// The prefix lets a refusal be compared as a string like a copy, and cannot be mistaken for one,
// as a copy starts with "#!MLF!#".
std::string refusal(const format_error& e) { return std::string("refused: ") + e.what(); }

// What sparrel makes of `file` read in parts of `block` bytes: the copy, or
// the refusal; `readings` counts the readings it took.
std::string filtered_in_parts(const std::filesystem::path& file, std::size_t block, int& readings) {
    InputParts input(file, block);
    bool several = input.likely_several_lists();
    for (readings = 1;; ++readings) {
        // A fresh output for each reading, or the text of the first would stand before that of the
        // second.
        TextOutput out;
        try {
            LabelReader reader(input.parts(), "in.mlf");
            // The filter must be told beforehand whether there are several lists, and its return
            // value shows whether that was so. If the two agree the copy is good; if not, the
            // flipped guess must agree next time, so the loop ends after two readings at most.
            if ((filter_garbage_and_silence(reader, several, out) > 1) == several) return out.text;
        } catch (const format_error& e) {
            return refusal(e);
        }
        several = !several;
        // Without going back to the start, the second reader would find the input already used up.
        input.rewind();
    }
}

std::string filtered_whole(const std::string& input) {
    try {
        return filter_garbage_and_silence(input, "in.mlf");
    } catch (const format_error& e) {
        return refusal(e);
    }
}

TEST(InputParts, ReadingInPartsGivesWhatReadingWholeGives) {
    ScratchDir dir;
    std::mt19937 random(17);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string input = test::random_label_text(random, 20);
        write_file(dir / "in.mlf", input);
        const std::string whole = filtered_whole(input);
        accepted += !whole.starts_with("refused");
        // Blocks of a few bytes split words, line ends and the header between parts. The largest
        // holds each of these short inputs in one part.
        for (const std::size_t block : {1, 2, 3, 5, 16, 64, 1 << 20}) {
            int readings = 0;
            EXPECT_EQ(filtered_in_parts(dir / "in.mlf", block, readings), whole) << block << ": " << input;
        }
    }
    EXPECT_GT(accepted, 40) << "too few accepted inputs to compare copies";
}

TEST(InputParts, AWrongGuessOfSeveralListsIsPutRightByASecondReading) {
    const std::string two_lists = "#!MLF!#\n\"*/a.rec\"\n0 1 a\n.\n\"*/b.rec\"\n1 2 b\n.\n";
    // The first list alone takes about 118 KB and the second about 178 KB, so the second pattern
    // line is far from both ends of the file and the guess misses it.
    std::string long_lists = "#!MLF!#\n\"*/a.rec\"\n";
    for (int i = 0; i < 10000; ++i) long_lists += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
    long_lists += ".\n\"*/b.rec\"\n";
    for (int i = 0; i < 10000; ++i) long_lists += std::to_string(i) + " " + std::to_string(i + 1) + " silence\n";
    // Joins the long first list to the end of two_lists, from its first "." line on. That puts the
    // second pattern line within the last 20 bytes.
    const std::string short_last =
        long_lists.substr(0, long_lists.find(".\n")) + two_lists.substr(two_lists.find(".\n"));
    struct Case {
        const char* what;
        std::string text;
        std::size_t block;
        bool guess;
    };
    const std::vector<Case> cases = {
        {"both lists in the first block", two_lists, 1 << 20, true},
        {"the second list in the last kilobytes, read in small blocks", two_lists, 8, true},
        {"one list", "#!MLF!#\n\"*/a.rec\"\n0 1 a\n.\n\n", 8, false},
        {"a plain label file", "0 1 a\n1 2 b\n", 4, false},
        {"the second list in the last kilobytes", short_last, 4096, true},
        {"lists longer than the first block and the last kilobytes", long_lists, 4096, false},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        write_file(dir / "in.mlf", c.text);
        InputParts input(dir / "in.mlf", c.block);
        EXPECT_EQ(input.likely_several_lists(), c.guess) << c.what;
        int readings = 0;
        EXPECT_EQ(filtered_in_parts(dir / "in.mlf", c.block, readings), filtered_whole(c.text)) << c.what;
        // A right guess costs one reading and a wrong one two. For the long lists the guess is
        // false though there are two, so 2 is expected.
        EXPECT_EQ(readings, c.guess == has_several_lists(c.text) ? 1 : 2) << c.what;
    }
}

TEST(InputParts, ReadErrorsAndMissingFilesNameTheFile) {
    ScratchDir dir;
    try {
        InputParts input(dir / "missing.mlf");
        FAIL() << "no error";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.mlf: No such file or directory"), std::string::npos) << e.what();
    }
    // Must fail in the constructor, before any part is asked for.
    EXPECT_THROW(InputParts input(dir.path()), base::file_error) << "a folder is no input";
}

}  // namespace
}  // namespace labels
