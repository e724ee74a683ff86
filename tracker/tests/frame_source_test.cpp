/*
 * Checks that decoding ahead on a thread gives the same frames as decoding on demand, and that a
 * source can be reopened or closed while in use. Each test writes its own generated video into a
 * scratch directory, and the first runs the same requests through both kinds of source and
 * compares the answers one by one.
 */
#include "tracker/frame_source.h"
#include "tracker/testing/synthetic_video.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using base::testing::ScratchDir;

struct answer {
    bool found;
    cv::Mat image;
};

// The frames handed out for a sequence of requests, by a source that decodes
// ahead on its thread or one that decodes on demand.
std::vector<answer> request(const std::string& video, bool ahead, const std::vector<int>& indices) {
    tracker::frame_source source;
    // Set before the video is opened, so the choice is in place when decoding can begin.
    source.decode_ahead = ahead;
    EXPECT_TRUE(tracker::open_frames(source, video));
    std::vector<answer> answers;
    for (int index : indices) {
        cv::Mat image;
        const bool found = tracker::frame_at(source, index, image);
        // The clone gives each answer pixels of its own, which later requests cannot change.
        answers.push_back({found, found ? image.clone() : cv::Mat()});
    }
    EXPECT_EQ(tracker::frame_count(source), 100);
    tracker::close_frames(source);
    return answers;
}

TEST(FrameSource, DecodingAheadHandsOutTheFramesOfThePlainWay) {
    ScratchDir dir;
    tracker::synthetic::video_plan plan;
    plan.frames = 100;
    // Both hands move at every step, so a frame handed out under the wrong index differs in its
    // pixels.
    plan.hands = {{{40, 40}, {2, 1}}, {{200, 150}, {-1, -1}}};
    const std::string video = (dir / "v.avi").string();
    tracker::synthetic::write_video(video, plan);

    struct Case {
        const char* what;
        std::vector<int> indices;
    };
    const std::vector<Case> cases = {
        {"every frame in order, then past the end", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 98, 99, 100, 101}},
        {"back among the frames kept, then on", {0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7}},
        {"back past the frames kept: decoded again", {0, 80, 81, 5, 6, 99, 0}},
        {"a jump forward past what is decoded ahead", {0, 50, 51, 52}},
        {"only past the end", {100, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<answer> plain = request(video, false, c.indices);
        const std::vector<answer> ahead = request(video, true, c.indices);
        ASSERT_EQ(plain.size(), ahead.size());
        for (std::size_t k = 0; k < plain.size(); ++k) {
            SCOPED_TRACE("request " + std::to_string(k) + ", frame " + std::to_string(c.indices[k]));
            // The video holds frames 0 to 99, so requests for 100 and 101 must fail without
            // spoiling the requests after them, as in the case {100, 3}.
            EXPECT_EQ(plain[k].found, c.indices[k] < 100);
            ASSERT_EQ(ahead[k].found, plain[k].found);
            if (!plain[k].found) continue;
            // Half of the 320 x 240 the plan draws by default.
            ASSERT_EQ(plain[k].image.size(), cv::Size(160, 120));
            // The largest difference of any channel is 0, so the images are identical.
            EXPECT_EQ(cv::norm(plain[k].image, ahead[k].image, cv::NORM_INF), 0);
        }
    }
}

// Only success and failure matter here, so the plan has no hands and its frames are plain
// background.
TEST(FrameSource, ClosingOrReopeningWhileFramesAreDecodedAheadStopsCleanly) {
    ScratchDir dir;
    tracker::synthetic::video_plan plan;
    plan.frames = 30;
    const std::string video = (dir / "v.avi").string();
    tracker::synthetic::write_video(video, plan);
    tracker::frame_source source;
    cv::Mat image;
    // Rounds 1 and 2 open the video again with no close between, while the source still has it
    // open from the round before.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(tracker::open_frames(source, video));
        ASSERT_TRUE(tracker::frame_at(source, round, image));
    }
    tracker::close_frames(source);
    // A failed open must leave nothing to hand out, not even a frame of the video opened earlier.
    EXPECT_FALSE(tracker::open_frames(source, (dir / "missing.avi").string()));
    EXPECT_FALSE(tracker::frame_at(source, 0, image));
}

}  // namespace
