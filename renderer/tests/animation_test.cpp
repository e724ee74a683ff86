// The per-frame rules: head heights during head movements, hand positions
// during replays, checked on the poses the loop leaves for each frame.
#include "renderer/animation.h"

#include <gtest/gtest.h>

namespace renderer {
namespace {

// What one frame left behind. The pose is a copy, because the loop goes on changing the same
// state.
struct frame_result {
    figure pose;
    bool nod_started;
};

// Plays the frames in order from 0 with one state carried through, as the rules depend on what
// earlier frames did. Entry k of the result belongs to frame k.
std::vector<frame_result> run(const animation_inputs& inputs, int frames = frame_count) {
    animation_state state;
    std::vector<frame_result> results;
    for (int k = 0; k < frames; ++k) {
        const bool started = advance_to_frame(state, inputs, k);
        results.push_back({state.pose, started});
    }
    return results;
}

// Both ends are included, so from 4 to 30 gives 27 heights. A larger y is lower on the canvas: 100
// is rest, 102 is two pixels down.
std::vector<int> head_heights(const std::vector<frame_result>& frames, int from, int to) {
    std::vector<int> heights;
    for (int k = from; k <= to; ++k) heights.push_back(frames[k].pose.head.y);
    return heights;
}

animation_inputs nods(std::vector<head_movement> movements) {
    animation_inputs inputs;
    inputs.head_movements = std::move(movements);
    return inputs;
}

// A movement covers the frames from start up to but not including end. For {20, 25} the head sinks
// on 20, 21 and 22 to 103, rises to 102 on 23, and is put straight back to 100 on 24, its last
// frame. In {20, 21} the first frame is also the last, so nothing is seen.
TEST(HeadMovement, SinksForTheFirstHalfRisesForTheSecondAndEndsAtRest) {
    struct example {
        head_movement movement;
        std::vector<int> heights;  // frames start - 1 to end
    };
    const example examples[] = {
        {{0, 4}, {101, 102, 101, 100, 100}},  // no frame before 0: starts at frame 0
        {{20, 24}, {100, 101, 102, 101, 100, 100}},
        {{20, 25}, {100, 101, 102, 103, 102, 100, 100}},
        {{20, 21}, {100, 100, 100}},
        {{8246, 8300}, {100, 101, 102}},  // runs off the end of the video
    };
    for (const example& e : examples) {
        const auto frames = run(nods({e.movement}));
        // The window is clamped to the frames that exist: {0, 4} has no frame before it, and
        // {8246, 8300} is checked only up to 8247.
        const int from = std::max(0, e.movement.start_frame - 1);
        const int to = std::min(frame_count - 1, e.movement.end_frame);
        EXPECT_EQ(head_heights(frames, from, to), e.heights) << e.movement.start_frame << ".." << e.movement.end_frame;
        // The start is reported on exactly one frame, even for {20, 21}, whose head never leaves
        // rest.
        for (int k = 0; k < frame_count; ++k)
            ASSERT_EQ(frames[k].nod_started, k == e.movement.start_frame) << k;
    }
}

// Records are taken strictly in order, and the one waiting to play holds up those behind it. A
// start equal to the previous end is still in time, as {4, 8} after {0, 4} shows.
TEST(HeadMovement, ARecordStartingBeforeThePreviousEndsNeverPlaysNorDoTheOnesAfterIt) {
    const auto back_to_back = run(nods({{0, 4}, {4, 8}}));
    EXPECT_EQ(head_heights(back_to_back, 0, 8), (std::vector<int>{101, 102, 101, 100, 101, 102, 101, 100, 100}));

    // Three ways to block {20, 24}: a record whose start passes while another plays, one that
    // starts before frame 0, and one that starts after the last frame, 8247.
    for (const auto& blocked : {nods({{0, 4}, {3, 7}, {20, 24}}), nods({{-5, 4}, {20, 24}}),
                                nods({{8248, 8250}, {20, 24}})}) {
        const auto frames = run(blocked);
        // Frame 4 is the first after {0, 4}, and the window reaches past 24, so a wrongly played
        // {20, 24} would show.
        EXPECT_EQ(head_heights(frames, 4, 30), std::vector<int>(27, 100));
    }
}

TEST(HeadMovement, ARecordThatDoesNotEndAfterItStartsIsSkipped) {
    // Unskipped, [10, 10) would rise one pixel a frame to the end of the
    // video and keep the later records from ever playing.
    const auto frames = run(nods({{10, 10}, {30, 20}, {40, 42}, {50, 54}}));
    // Neither the empty {10, 10} nor the reversed {30, 20} moves the head, and both are dropped
    // early enough for {40, 42} to start on time.
    EXPECT_EQ(head_heights(frames, 0, 39), std::vector<int>(40, 100));
    EXPECT_EQ(head_heights(frames, 40, 55), (std::vector<int>{101, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                                              101, 102, 101, 100, 100, 100}));
    EXPECT_EQ(frames.back().pose.head.y, 100);
    // A skipped record must not be reported as started either.
    EXPECT_FALSE(frames[10].nod_started);
    EXPECT_TRUE(frames[40].nod_started);
}

// A trajectory whose row j moves both hands by (2 * (j + 1) + tag, -2 * (j + 1)),
// so that the drawn row and label can be read back from the hand positions.
trajectory numbered_rows(int rows, int tag) {
    trajectory t;
    for (int j = 0; j < rows; ++j) {
        // Offsets are drawn at half size, hence the factor 2, which keeps every step a whole
        // pixel. The dy values are negative because a positive dy moves a hand up.
        t.right_dx.push_back(2 * (j + 1) + 2 * tag);
        t.right_dy.push_back(-2 * (j + 1));
        t.left_dx.push_back(2 * (j + 1) + 2 * tag);
        t.left_dy.push_back(-2 * (j + 1));
    }
    return t;
}

// Entry i of both lists describes label i. The tag of 100 * i shifts the hands 100 pixels further
// right for each label, which is how shown() tells labels apart.
animation_inputs labels_at(std::vector<std::int32_t> starts, std::vector<int> rows) {
    animation_inputs inputs;
    inputs.start_frames = std::move(starts);
    for (std::size_t i = 0; i < rows.size(); ++i) inputs.trajectories.push_back(numbered_rows(rows[i], 100 * int(i)));
    return inputs;
}

// "rest", or "L<label> row <j>" as read back from the hands.
std::string shown(const frame_result& frame) {
    const figure& f = frame.pose;
    // Even row 0 moves the hands by a pixel, so a drawn row can't be mistaken for rest.
    if (f.hand_left == hand_left_rest && f.hand_right == hand_right_rest) return "rest";
    // Undoes numbered_rows. Row 2 of label 1 has offsets (206, -6), which move a hand by (103, 3):
    // the row is 3 - 1 = 2 and the label (103 - 2 - 1) / 100 = 1.
    const int row = f.hand_left.y - hand_left_rest.y - 1;
    const int label = (f.hand_left.x - hand_left_rest.x - row - 1) / 100;
    // Both hands get the same offsets, so reading the left one is enough as long as the right one
    // agrees.
    EXPECT_EQ(f.hand_left - hand_left_rest, f.hand_right - hand_right_rest);
    std::string text = "L";
    text += std::to_string(label) + " row " + std::to_string(row);
    return text;
}

std::vector<std::string> shown_frames(const animation_inputs& inputs, int from, int to) {
    // Frames before from are run as well, since the state has to be built up from frame 0. The + 1
    // makes to the last frame shown.
    const auto frames = run(inputs, to + 1);
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back(shown(frames[k]));
    return out;
}

// A trajectory of n rows shows n - 2 of them: 5 rows from frame 10 fill frames 10 to 12, and 2
// rows show nothing. The label at 100 lies beyond the window and only gives the first one a
// successor.
TEST(Replay, ShowsRowsFromTheStartFrameAndStopsTwoRowsShort) {
    using v = std::vector<std::string>;
    EXPECT_EQ(shown_frames(labels_at({10, 100}, {5, 3}), 9, 14),
              (v{"rest", "L0 row 0", "L0 row 1", "L0 row 2", "rest", "rest"}));
    EXPECT_EQ(shown_frames(labels_at({10}, {2}), 9, 12), (v{"rest", "rest", "rest", "rest"}));
    EXPECT_EQ(shown_frames(labels_at({0}, {4}), 0, 3), (v{"L0 row 0", "L0 row 1", "rest", "rest"}));
}

// With starts 10 and 12, the hands go back to rest on frame 11 although row 1 was due, and label 1
// begins on 12.
TEST(Replay, IsCutOnTheFrameBeforeTheNextLabelStarts) {
    using v = std::vector<std::string>;
    EXPECT_EQ(shown_frames(labels_at({10, 12}, {5, 5}), 9, 16),
              (v{"rest", "L0 row 0", "rest", "L1 row 0", "L1 row 1", "L1 row 2", "rest", "rest"}));
    // The next label one frame later: nothing of the first shows.
    EXPECT_EQ(shown_frames(labels_at({10, 11}, {5, 4}), 9, 14),
              (v{"rest", "rest", "L1 row 0", "L1 row 1", "rest", "rest"}));
    // Equal start frames: the first is skipped, the second plays.
    EXPECT_EQ(shown_frames(labels_at({10, 10, 30}, {5, 4, 3}), 9, 13),
              (v{"rest", "L1 row 0", "L1 row 1", "rest", "rest"}));
}

// The last frame is 8247, so a label at 8248 can't replay, yet it still cuts the one before it on
// frame 8247. From 8249 on the cut itself falls outside the video, and label 0 shows row 7 there.
TEST(Replay, StartFramesAtOrPastTheLastFrameNeverReplay) {
    for (const std::int32_t start : {8248, 8249, 100000}) {
        const auto frames = run(labels_at({8240, start}, {50, 50}));
        EXPECT_EQ(shown(frames[8246]), "L0 row 6") << start;
        EXPECT_EQ(shown(frames[8247]), start == 8248 ? "rest" : "L0 row 7") << start;
    }
    const auto frames = run(labels_at({8248}, {50}));
    for (const auto& frame : frames) ASSERT_EQ(shown(frame), "rest");
}

TEST(Replay, ATrajectoryOfFewerThanTwoRowsIsNeverShownAndLaterLabelsStillPlay) {
    using v = std::vector<std::string>;
    // Labels 0 and 2 have too few rows, so only the two visible rows of label 1, on frames 20 and
    // 21, may appear.
    for (const int rows : {0, 1}) {
        EXPECT_EQ(shown_frames(labels_at({10, 20, 40}, {rows, 4, rows}), 9, 44),
                  (v{"rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest",
                     "L1 row 0", "L1 row 1", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest",
                     "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest", "rest",
                     "rest", "rest", "rest", "rest"}))
            << rows << " rows";
    }
}

TEST(Replay, OffsetsAreHalvedTowardZeroAndPositiveDyMovesUp) {
    animation_inputs inputs;
    inputs.start_frames = {0};
    // The columns are right dx, right dy, left dx and left dy. Three rows are the fewest that show
    // row 0. Halving gives -3 to -1, 5 to 2, 7 to 3 and -9 to -4.
    inputs.trajectories = {trajectory{{-3, 0, 0}, {5, 0, 0}, {7, 0, 0}, {-9, 0, 0}}};
    const figure pose = run(inputs, 1)[0].pose;
    EXPECT_EQ(pose.hand_right, cv::Point(196 - 1, 250 - 2));
    EXPECT_EQ(pose.hand_left, cv::Point(146 + 3, 262 + 4));
}

TEST(Animation, HeadAndHandsMoveTogetherWhenTheyOverlap) {
    animation_inputs inputs = labels_at({10}, {6});
    inputs.head_movements = {{11, 15}};
    const auto frames = run(inputs, 20);
    EXPECT_EQ(head_heights(frames, 10, 15), (std::vector<int>{100, 101, 102, 101, 100, 100}));
    EXPECT_EQ(shown(frames[11]), "L0 row 1");
    EXPECT_EQ(shown(frames[12]), "L0 row 2");
    for (const auto& frame : frames) {
        // The shoulder stays put, and a nod moves the head only up and down.
        ASSERT_EQ(frame.pose.shoulder_left, figure{}.shoulder_left);
        ASSERT_EQ(frame.pose.head.x, 180);
    }
}

// The frame on which the last motion ends is where --frames auto puts the
// end of the video; motions that never play do not count, and must not keep
// the search going to their far-off frames.
TEST(Animation, TheLastMotionEndsWhereTheLastPlayingMovementOrReplayEnds) {
    // last_end is the last frame a motion occupies, or -1 when nothing plays. A movement ends on
    // end_frame - 1, and an uncut replay on start + rows - 2, as in 10 + 5 - 2 = 13.
    struct example {
        const char* what;
        animation_inputs inputs;
        std::int64_t last_end;
    };
    const auto with_nods = [](animation_inputs inputs, std::vector<head_movement> movements) {
        inputs.head_movements = std::move(movements);
        return inputs;
    };
    const example examples[] = {
        {"nothing", {}, -1},
        {"a head movement of 4 frames from 100", nods({{100, 104}}), 103},
        {"a head movement of 1 frame", nods({{7, 8}}), 7},
        {"one that never plays, with a far end", nods({{0, 4}, {2, 2'000'000'000}}), 3},
        {"one that never ends is skipped", nods({{5, 5}, {9, 12}}), 11},
        {"a replay of 5 rows from 10", labels_at({10}, {5}), 13},
        {"a replay of 2 rows shows nothing but ends", labels_at({10}, {2}), 10},
        {"a replay cut by the next label", labels_at({10, 12}, {9, 3}), 13},
        {"a label starting before the one before it cuts that one before it starts", labels_at({10, 5}, {4, 400}),
         5 + 400 - 2},
        {"a replay far past frame 8248", labels_at({20'000}, {3}), 20'001},
        {"the later of a movement and a replay", with_nods(labels_at({10}, {5}), {{3, 9}}), 13},
    };
    for (const example& e : examples) EXPECT_EQ(last_motion_end(e.inputs), e.last_end) << e.what;
    // Frames from the horizon on are not looked at.
    EXPECT_EQ(last_motion_end(labels_at({20'000}, {3}), 20'002), 20'001);
    // When a motion is not over before the horizon, the horizon itself comes back. Here that is
    // the same number as the true end; the label at 2'000'000'000 below shows the difference.
    EXPECT_EQ(last_motion_end(labels_at({20'000}, {3}), 20'001), 20'001);
    EXPECT_EQ(last_motion_end(labels_at({2'000'000'000}, {3}), 90'000), 90'000);
}

}  // namespace
}  // namespace renderer
