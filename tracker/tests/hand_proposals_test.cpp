/*
 * Checks how hand positions are read from CSV rows and from OpenPose JSON, and how file names and
 * pixels are mapped for a video. The two small helpers feed text to the CSV reader under a fixed
 * file name, so messages can be compared with the name and line they must begin with.
 */
#include "tracker/hand_proposals.h"

#include "base/messages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using tracker::hand_proposals;

hand_proposals csv(const std::string& text) {
    std::istringstream in(text);
    return tracker::read_hand_csv(in, "hands.csv");
}

// Returns the message of the refusal, or "no error", which matches none of the expected
// beginnings, so text wrongly accepted fails the test too.
std::string csv_error(const std::string& text) {
    try {
        csv(text);
    } catch (const base::file_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(HandCsv, RowsGiveEachFrameItsHandsAsSeenInTheImage) {
    // Mixes CRLF and LF line ends and holds a blank line, which must not count as a row: frames 0
    // and 7 are the only entries.
    const hand_proposals p = csv("frame,hand,x,y,score\r\n0,left,323.4,538.1,0.998\n0,right,10,20,0.5\n\n7,right,1,2,1\n");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p.at(0).left, cv::Point2d(323.4, 538.1));
    EXPECT_EQ(p.at(0).right, cv::Point2d(10, 20));
    // A hand with no row stays unset rather than becoming a point at 0, 0.
    EXPECT_FALSE(p.at(7).left);
    EXPECT_EQ(p.at(7).right, cv::Point2d(1, 2));
    EXPECT_TRUE(csv("frame,hand,x,y,score\n").empty());
}

TEST(HandCsv, RefusesWhatIsNoRowNamingFileAndLine) {
    const std::string header = "frame,hand,x,y,score\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "hands.csv:1: expected the header line 'frame,hand,x,y,score'"},
        {"frame hand x y score\n0 left 1 2 1\n", "hands.csv:1: expected the header line"},
        {header + "0,left,1,2\n", "hands.csv:2: expected 'frame,hand,x,y,score'"},
        {header + "0,left,1,2,1\n-1,left,1,2,1\n", "hands.csv:3: frame must be a whole number from 0, not '-1'"},
        {header + "1.5,left,1,2,1\n", "hands.csv:2: frame must be a whole number"},
        {header + "0,Left,1,2,1\n", "hands.csv:2: hand must be left or right, not 'Left'"},
        {header + "0,left,nan,2,1\n", "hands.csv:2: x must be a number of pixels, not 'nan'"},
        {header + "0,left,1,,1\n", "hands.csv:2: y must be a number of pixels, not ''"},
        {header + "0,left,1,2,high\n", "hands.csv:2: score must be a number, not 'high'"},
        {header + "3,right,1,2,1\n3,left,1,2,1\n3,right,5,6,1\n",
         "hands.csv:4: the right hand of frame 3 is given a second time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // rfind with position 0 can match only at the start, so 0 means the message begins with
        // the expected text.
        EXPECT_EQ(csv_error(c.text).rfind(c.message, 0), 0u) << csv_error(c.text);
    }
}

// The confident keypoints' mean; OpenPose's left hand is the person's own,
// on the picture's right.
TEST(OpenPoseHands, HandCentreIsTheMeanOfTheConfidentKeypoints) {
    const tracker::proposed_hands hands = tracker::read_openpose_frame(R"({"version":1.3,"people":[
        {"person_id":[-1],"pose_keypoints_2d":[1,2,0.9],
         "hand_left_keypoints_2d":[100,50,0.9, 104,54,0.3, 900,900,0.2, 0,0,0],
         "hand_right_keypoints_2d":[0,0,0, 5,5,0.1]},
        {"hand_left_keypoints_2d":[7,7,1]}]})",
                                                                       "f.json");
    // The points scored 0.9 and 0.3 count and those at 0.2 and 0 do not: x is (100 + 104) / 2 =
    // 102 and y is (50 + 54) / 2 = 52. The second person's keypoint at 7, 7 does not enter.
    EXPECT_EQ(hands.right, cv::Point2d(102, 52));
    EXPECT_FALSE(hands.left) << "no keypoint above the threshold";
    const tracker::proposed_hands nobody = tracker::read_openpose_frame(R"({"version":1.3,"people":[]})", "g.json");
    EXPECT_FALSE(nobody.left || nobody.right);
}

TEST(OpenPoseHands, RefusesWhatIsNotKeypointsNamingFileAndLine) {
    // Only the text that is not JSON gets a line number; the others parse, and are refused for
    // their content by file name alone.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"people\":[\n{\"hand_left_keypoints_2d\":[1,2,}\n]}", "f.json:2: not JSON"},
        {"{\"version\":1.3}", "f.json: not OpenPose keypoints: no list \"people\""},
        {"[1,2,3]", "f.json: not OpenPose keypoints"},
        {"{\"people\":[{\"hand_left_keypoints_2d\":[1,2]}]}", "f.json: hand_left_keypoints_2d is not a list of x, y"},
        {"{\"people\":[{\"hand_right_keypoints_2d\":[1,\"2\",3]}]}", "f.json: hand_right_keypoints_2d holds something"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            tracker::read_openpose_frame(c.text, "f.json");
            // Reached only if the reader accepted the text; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const base::file_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(HandProposals, PathsAndPixelsOfEachVideo) {
    // The video's name is cut at its first dot, so take1.a.avi gives take1. Each {} is replaced,
    // and a pattern without one is the same path for every video.
    EXPECT_EQ(tracker::proposals_path("tracks/{}.hands.csv", "take1.a.avi"), "tracks/take1.hands.csv");
    EXPECT_EQ(tracker::proposals_path("op/{}/{}", "b.mp4"), "op/b/b");
    EXPECT_EQ(tracker::proposals_path("hands.csv", "take1.avi"), "hands.csv");
    // The half-size image's pixel x is the video's 2x; halves go to even.
    EXPECT_EQ(tracker::in_work_image({323.4, 538.1}), cv::Point(162, 269));
    // 2.5 goes down to 2 and 3.5 up to 4, the even neighbour each time.
    EXPECT_EQ(tracker::in_work_image({5, 7}), cv::Point(2, 4));
}

}  // namespace
