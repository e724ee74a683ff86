// A recorded session mapped onto the animation's inputs, on hand-made
// feature files: rest positions, offsets, the turn of y, the scale, and the
// feature file's refusals.
#include "renderer/feature_file.h"
#include "renderer/session.h"

#include "base/messages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace renderer {
namespace {

constexpr double frame_units = 400000;  // 100 ns units per frame

labels::Segment label(double first_frame, double end_frame, const std::string& text) {
    return {first_frame * frame_units, end_frame * frame_units, text};
}

// Lines "lx ly lvx lvy rx ry rvx rvy" from the positions; velocities are
// never used, so they are noise here.
std::string feature_text(const std::vector<hand_positions>& frames) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    for (const hand_positions& p : frames)
        text << p.left_x << ' ' << p.left_y << " -3.5 99 " << p.right_x << ' ' << p.right_y << " 7 -0.25\n";
    return text.str();
}

// Frames 3 to 5 lie inside the one label; the others give the rest:
// left (11, 20), right (102, 51).
const std::vector<hand_positions> eight_frames = {
    {10, 20, 100, 50}, {12, 20, 104, 50}, {11, 22, 102, 54},
    {20, 10, 90, 60},  {30, 0, 80, 70.4}, {25, 5, 84.5, 65},
    {14, 18, 101, 52}, {11, 21, 103, 51},
};

TEST(Session, OffsetsFromTheRestOutsideTheLabelsAreDoubledPixelsWithUpPositive) {
    session s;
    s.features = read_features(feature_text(eight_frames), "take.txt");
    s.gestures = {label(3, 6, "WAVE")};
    std::ostringstream warnings;
    const session_animation built = session_inputs(s, warnings);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_EQ(built.rest.left_x, 11);
    EXPECT_EQ(built.rest.left_y, 20);
    EXPECT_EQ(built.rest.right_x, 102);
    EXPECT_EQ(built.rest.right_y, 51);
    ASSERT_EQ(built.inputs.start_frames, std::vector<std::int32_t>{3});
    ASSERT_EQ(built.inputs.trajectories.size(), 1u);
    const trajectory& t = built.inputs.trajectories[0];
    // Twice the rounded offset, halves to even (-19.4 -> -19, -17.5 -> -18);
    // a hand higher in lumeo's image (smaller y) has a positive dy.
    EXPECT_EQ(t.left_dx, (std::vector<int>{18, 38, 28}));
    EXPECT_EQ(t.left_dy, (std::vector<int>{20, 40, 30}));
    EXPECT_EQ(t.right_dx, (std::vector<int>{-24, -44, -36}));
    EXPECT_EQ(t.right_dy, (std::vector<int>{-18, -38, -28}));
    EXPECT_EQ(built.inputs.label_texts, std::vector<std::string>{"WAVE"});
}

TEST(Session, RestIsTheMedianOutsideEveryLabelOrTheFirstFrame) {
    struct example {
        const char* what;
        std::vector<frame_span> labels;
        hand_rest rest;
    };
    const example examples[] = {
        {"no label: all eight frames, the mean of the middle two", {}, {13, 19, 100.5, 53}},
        {"two labels leave frames 0, 6 and 7", {{1, 3}, {3, 6}}, {11, 20, 101, 51}},
        {"labels that overlap and reach past the end leave 5 and 6", {{0, 2}, {1, 5}, {7, 20}},
         {19.5, 11.5, 92.75, 58.5}},
        {"every frame inside a label: the first frame", {{0, 8}}, {10, 20, 100, 50}},
    };
    for (const example& e : examples) {
        const hand_rest rest = rest_positions(eight_frames, e.labels);
        EXPECT_EQ(rest.left_x, e.rest.left_x) << e.what;
        EXPECT_EQ(rest.left_y, e.rest.left_y) << e.what;
        EXPECT_EQ(rest.right_x, e.rest.right_x) << e.what;
        EXPECT_EQ(rest.right_y, e.rest.right_y) << e.what;
    }
}

// Start and end frames round as recout_short's start times do; a label of
// fewer than 2 frames is kept (its start frame cuts the replay before it)
// but said to be too short.
TEST(Session, LabelFramesRoundLikeStartFramesAndShortLabelsAreReported) {
    session s;
    s.features = eight_frames;
    s.gestures_name = "g.lab";
    s.gestures = {label(0.5, 2.5, "A"), label(2.5, 3.5, "B"), label(3.5, 7.5, "C")};
    s.head = {label(1.5, 6.49, "nod")};
    std::ostringstream warnings;
    const session_animation built = session_inputs(s, warnings);
    EXPECT_EQ(built.inputs.start_frames, (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_EQ(built.inputs.trajectories[0].rows(), 2);
    EXPECT_EQ(built.inputs.trajectories[1].rows(), 2);
    EXPECT_EQ(built.inputs.trajectories[2].rows(), 4);
    ASSERT_EQ(built.inputs.head_movements.size(), 1u);
    EXPECT_EQ(built.inputs.head_movements[0].start_frame, 2);
    EXPECT_EQ(built.inputs.head_movements[0].end_frame, 6);
    EXPECT_EQ(warnings.str(), "");

    s.gestures = {label(3, 4, "TAP")};
    session_inputs(s, warnings);
    EXPECT_NE(warnings.str().find("g.lab: label 0 \"TAP\" (0.12 s to 0.16 s) covers fewer than the 2 frames"),
              std::string::npos)
        << warnings.str();
}

TEST(Session, LabelsBeyondTheFeaturesAreRefusedNamingTheFiles) {
    struct example {
        const char* what;
        labels::Segment gesture;
        std::string message;
    };
    const example examples[] = {
        {"ends after the last frame", label(6, 8.6, "LATE"),
         "take.txt: 8 frames of features end before the labels of g.lab do: label 0 \"LATE\" (0.24 s to 0.34 s) "
         "ends on frame 9"},
        {"starts before 0", label(-1, 2, "EARLY"), "g.lab: label 0 \"EARLY\" (-0.04 s to 0.08 s) lies before"},
        {"beyond any frame number", label(2.5e12, 5e12, "FAR"), "g.lab: label 0 \"FAR\""},
    };
    for (const example& e : examples) {
        session s;
        s.features = eight_frames;
        s.gestures_name = "g.lab";
        s.features_name = "take.txt";
        s.gestures = {e.gesture};
        std::ostringstream warnings;
        try {
            session_inputs(s, warnings);
            ADD_FAILURE() << e.what << ": not refused";
        } catch (const base::file_error& error) {
            EXPECT_NE(std::string(error.what()).find(e.message), std::string::npos) << e.what << ": " << error.what();
        }
    }
}

TEST(FeatureFile, RefusesWhatIsNotEightNumbersALineNamingTheLine) {
    const std::string good = "1 2 3 4 5 6 7 8\n";
    struct example {
        std::string text, message;
    };
    const example examples[] = {
        {good + "1 2 3 4 5 6 7\n", "take.txt: line 2: 7 numbers; a feature file of lumeo holds eight"},
        {good + good + "1 2 3 4 5 6 7 8 9\n", "take.txt: line 3: more than eight numbers"},
        {"1 2 3 4 nan 6 7 8\n", "take.txt: line 1: \"nan\" is not a number"},
        {"1 2 3 4 5 inf 7 8\n", "take.txt: line 1: \"inf\" is not a number"},
        {good + "\n" + good, "take.txt: line 2: an empty line"},
        {"1,2,3,4,5,6,7,8\n", "take.txt: line 1: \"1,2,3,4,5,6,7,8\" is not a number"},
    };
    for (const example& e : examples) {
        try {
            read_features(e.text, "take.txt");
            ADD_FAILURE() << e.text << ": not refused";
        } catch (const base::file_error& error) {
            EXPECT_NE(std::string(error.what()).find(e.message), std::string::npos) << error.what();
        }
    }
    // CRLF line ends and a last line without its line feed are read.
    const auto frames = read_features("1 2 0 0 5 6 0 0\r\n-1.5 2e1 0 0 5 6 0 0", "take.txt");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].left_x, -1.5);
    EXPECT_EQ(frames[1].left_y, 20);
    EXPECT_EQ(frames[1].right_x, 5);
    EXPECT_TRUE(read_features("", "take.txt").empty());
}

}  // namespace
}  // namespace renderer
