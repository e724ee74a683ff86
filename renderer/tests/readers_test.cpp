// Reading the renderer's inputs and writing start_frames.txt.
#include "renderer/inputs.h"
#include "renderer/recognition_output.h"

#include "base/messages.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace renderer {
namespace {

// Builds the bytes by shifting, low byte first, so the result is the same on any host. 100 becomes
// 64 00 00 00 in hex, and -7, taken as unsigned, becomes F9 FF FF FF.
std::string bytes_of(std::initializer_list<std::int32_t> values) {
    std::string bytes;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xff);
    return bytes;
}

TEST(HeadMovements, ReadsWholeLittleEndianRecordsAndIgnoresATrailingPart) {
    std::istringstream empty("");
    EXPECT_TRUE(read_head_movements(empty, "empty").empty());

    // Five integers make 20 bytes: two records of 8 and 4 bytes left over, which are dropped
    // without an error. The negative start is kept, as the reader doesn't judge ranges; that is
    // left to the animation.
    std::istringstream twenty_bytes(bytes_of({100, 104, -7, 70000, 12345}));
    const auto movements = read_head_movements(twenty_bytes, "h");
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_EQ(movements[0].start_frame, 100);
    EXPECT_EQ(movements[0].end_frame, 104);
    EXPECT_EQ(movements[1].start_frame, -7);
    EXPECT_EQ(movements[1].end_frame, 70000);
}

// For tests that expect a warning, or want to look at it.
std::vector<std::int32_t> frames_of(const std::string& text, std::ostream& warnings) {
    std::istringstream in(text);
    return read_start_frames(in, "recout_short", warnings);
}

// For input that should be read without complaint: any warning fails the test. When the reader
// throws, the exception passes through to the caller.
std::vector<std::int32_t> frames_of(const std::string& text) {
    std::ostringstream warnings;
    const auto frames = frames_of(text, warnings);
    EXPECT_EQ(warnings.str(), "") << text;
    return frames;
}

TEST(RecognitionOutput, StartTimesRoundToTheNearestFrameHalvesToEven) {
    // In frames of 400000 units the starts are 0.5, 1.5, 2.5, 10 and about 30.86. Halves go to the
    // even neighbour, so 1.5 and 2.5 both give 2.
    EXPECT_EQ(frames_of("#!MLF!#\n\"*/full.lab\"\n"
                        "200000 300000 a\n600000 700000 b\n1000000 1100000 c\n"
                        "4000000 4100000 d\n12345678 12400000 e\n."),
              (std::vector<std::int32_t>{0, 2, 2, 10, 31}));
}

// Only the start of each line matters. End times are not checked against it, so "4000000 0" is
// accepted, and scores and further fields after the label are passed over. A list may end with a
// dot or with the file.
TEST(RecognitionOutput, ReadsTheFirstListLineByLine) {
    struct example {
        const char* what;
        std::string text;
        std::vector<std::int32_t> frames;
    };
    const std::string long_word(5000, 'x');
    const example examples[] = {
        {"empty list", "#!MLF!#\n\"*/full.lab\"\n.", {}},
        {"empty file", "", {}},
        {"first label at 0", "#!MLF!#\n\"*/full.lab\"\n0 400000 first\n.", {0}},
        {"no dot", "#!MLF!#\n\"*/full.lab\"\n0 400000 first\n800000 900000 second\n", {0, 2}},
        {"scores and aux fields", "#!MLF!#\n\"*/rec.rec\"\n0 2000000 silence -1520.3\n2000000 4000000 nod -80 N_A -2\n.\n",
         {0, 5}},
        {"plain label file", "4000000 4100000 nod -5\n8000000 8100000 wave\n", {10, 20}},
        {"CRLF", "#!MLF!#\r\n\"*/full.lab\"\r\n4000000 4100000 crlf\r\n.", {10}},
        {"words of any length", "#!MLF!#" + long_word + "\n\"" + long_word + "\"\n4000000 0 " + long_word + "\n.", {10}},
    };
    for (const example& e : examples) EXPECT_EQ(frames_of(e.text), e.frames) << e.what;
}

TEST(RecognitionOutput, WarnsWhenMoreListsFollowTheFirst) {
    // The warning begins with the program name, which has to be set for the text below to match.
    base::set_program_name("feltra");  // as main sets it
    std::ostringstream warnings;
    // The second list would add frame 2 if it were read.
    EXPECT_EQ(frames_of("#!MLF!#\n\"*/a.rec\"\n0 400000 first\n.\n\"*/b.rec\"\n800000 900000 second\n.\n", warnings),
              (std::vector<std::int32_t>{0}));
    EXPECT_EQ(warnings.str(),
              "feltra: warning: recout_short: more follows the first label list, which alone is read\n");
}

TEST(RecognitionOutput, RefusesWhatIsNotALabelFileNamingTheLine) {
    const std::pair<std::string, std::string> refused[] = {
        {"#!MLF!#\n\"*/full.lab\"\n0 400000 first\nEND 900000 x\n", "recout_short: line 4: not a label line"},
        {"#!MLF!#\n\"*/full.lab\"\n0 400000 first\n800000 900000", "recout_short: line 4: not a label line"},
        {"#!MLF!#\n\"*/full.lab\"\n-4000000 0 x\n.", "the start '-4000000' is not a whole number"},
        {"#!MLF!#\n\"*/full.lab\"\n1e7 2e7 x\n.", "the start '1e7' is not a whole number"},
        {std::string(100, '\0'), "recout_short: line 1: not a label line"},
    };
    for (const auto& [text, message] : refused) {
        try {
            frames_of(text);
            // Reached only when nothing was thrown. An exception other than std::runtime_error
            // isn't caught below and fails the test too.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// 300 nines are a valid whole number, so the refusal has to come from the conversion to a frame.
// Labels are counted from 0 here, which makes the second one label 1.
TEST(RecognitionOutput, RefusesAStartTimeBeyondTheFrameRange) {
    try {
        frames_of("#!MLF!#\n\"*/full.lab\"\n0 1 a\n" + std::string(300, '9') + " 1 b\n.");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("recout_short: label 1"), std::string::npos) << e.what();
    }
}

TEST(StartFramesFile, OneNumberPerLineInLabelOrder) {
    std::ostringstream out;
    // Frames outside the video, such as -3 and 8248, are written like the others, so line i of the
    // file always belongs to label i.
    write_start_frames(out, {10, -3, 8248});
    EXPECT_EQ(out.str(), "10\n-3\n8248\n");
    std::ostringstream none;
    write_start_frames(none, {});
    EXPECT_EQ(none.str(), "");
}

// The name is used only in error messages; no such file is opened.
trajectory trajectory_of(const std::string& text) {
    std::istringstream in(text);
    return read_trajectory(in, "7.dat");
}

TEST(Trajectory, LineBreaksAndTheThreeUnusedIntegersDoNotMatter) {
    const trajectory a = trajectory_of("2 0 0 0\n1 -2 3 -4\n5 6 7 8\n");
    // The same two rows, broken up differently. 99, -5 and 1234 fill the three unused places, and
    // 999 after the last row is ignored.
    const trajectory b = trajectory_of("2\n99 -5 1234 1 -2\n3 -4 5 6\n7\n8 999");
    for (const trajectory* t : {&a, &b}) {
        ASSERT_EQ(t->rows(), 2);
        EXPECT_EQ(t->right_dx, (std::vector<int>{1, 5}));
        EXPECT_EQ(t->right_dy, (std::vector<int>{-2, 6}));
        EXPECT_EQ(t->left_dx, (std::vector<int>{3, 7}));
        EXPECT_EQ(t->left_dy, (std::vector<int>{-4, 8}));
    }
    // No rows at all is valid, unlike a missing or negative count.
    EXPECT_EQ(trajectory_of("0 1 2 3").rows(), 0);
}

// Each text breaks one rule. The huge count must lead to the same kind of error as a short file:
// trying to reserve room for it could throw std::bad_alloc, which the handler below doesn't catch.
TEST(Trajectory, RefusesMissingNumbersNamingTheFile) {
    const char* broken[] = {
        "",                       // no row count
        "2 0 0",                  // unused integers missing
        "3 0 0 0 1 2 3 4 5 6 7 8 9",  // fewer rows than announced
        "2000000000 0 0 0 1 2 3 4",   // a huge count with no rows behind it
        "-1 0 0 0",               // negative count
        "1 0 0 0 1 2 x 4",        // not an integer
        "1 0 0 0 1 2 99999999999 4",  // beyond 32 bits
        "1 0 0 0 1 2 +-3 4",      // two signs
    };
    for (const char* text : broken) {
        try {
            trajectory_of(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::runtime_error& e) {
            // The message has to begin with the file name, not merely contain it.
            EXPECT_EQ(std::string(e.what()).rfind("7.dat: ", 0), 0u) << e.what();
        }
    }
}

using base::testing::ScratchDir;
using base::testing::write_file;

TEST(LoadInputs, PrintsTrajectoryNamesInOrderThenTheFirstLeftHandRows) {
    const ScratchDir dir;
    write_file(dir / "head_mov_time.dat", bytes_of({100, 104}));
    std::string recout = "#!MLF!#\n\"*/full.lab\"\n";
    std::string names;
    // With twelve labels the names run past 9.dat, so a listing sorted as text, with 10.dat before
    // 2.dat, would fail.
    for (int i = 0; i < 12; ++i) {
        // The end time of 1 lies before most of the starts and has no effect.
        recout += std::to_string(i * 400000) + " 1 l" + std::to_string(i) + "\n";
        names += std::to_string(i) + ".dat\n";
        write_file(dir / (std::to_string(i) + ".dat"),
                   i == 5 ? "1 0 0 0 1 1 1 1" : "3 0 0 0 1 2 3 4 -5 -6 -7 -8 9 10 11 12");
    }
    write_file(dir / "recout_short", recout + ".");

    std::ostringstream out, warnings;
    const animation_inputs inputs = load_inputs(dir.path(), out, warnings);
    // The names come first, then the third and fourth number of each row, one pair a line.
    EXPECT_EQ(out.str(), names + "3,4\n-7,-8\n11,12\n");
    // One row is too few to show anything, which is worth a warning but not an error. The
    // trajectory still counts among the twelve below, so that trajectory i stays with label i.
    EXPECT_NE(warnings.str().find("5.dat has 1 row"), std::string::npos) << warnings.str();
    EXPECT_EQ(inputs.head_movements.size(), 1u);
    EXPECT_EQ(inputs.start_frames.size(), 12u);
    EXPECT_EQ(inputs.trajectories.size(), 12u);
}

// The folder holds no trajectory file, so an attempt to open one would end in an exception.
TEST(LoadInputs, NoLabelsOpensNoTrajectoryAndPrintsNothing) {
    const ScratchDir dir;
    write_file(dir / "head_mov_time.dat", "");
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n.");
    std::ostringstream out, warnings;
    EXPECT_TRUE(load_inputs(dir.path(), out, warnings).start_frames.empty());
    EXPECT_EQ(out.str(), "");
}

TEST(LoadInputs, AMissingFileIsNamedInTheError) {
    const ScratchDir dir;
    write_file(dir / "head_mov_time.dat", "");
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n0 1 a\n400000 2 b\n.");
    // Label 0 has its file, so loading gets as far as label 1 before it fails, and the error must
    // name that one.
    write_file(dir / "0.dat", "2 0 0 0 1 1 1 1 2 2 2 2");
    std::ostringstream out, warnings;
    try {
        load_inputs(dir.path(), out, warnings);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("1.dat"), std::string::npos) << e.what();
    }
    // Without the label file the load has to fail as well, although the head movements are still
    // there.
    std::filesystem::remove(dir / "recout_short");
    EXPECT_THROW(load_inputs(dir.path(), out, warnings), std::runtime_error);
}

}  // namespace
}  // namespace renderer
