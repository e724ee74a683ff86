/*
 * Checks the way from a skin mask to a pair of hands: outlines of the right area become
 * candidates, each outline is reduced to a centre, and the first two candidates are ordered by x.
 * The masks are drawn by hand, so the expected areas and centres can be worked out from the
 * squares.
 */
#include "tracker/tracker.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

cv::Mat mask_with_squares(std::initializer_list<cv::Rect> squares) {
    cv::Mat mask = cv::Mat::zeros(120, 160, CV_8UC1);
    for (const cv::Rect& r : squares) mask(r).setTo(255);
    return mask;
}

TEST(HandCandidates, AreaMustLieStrictlyBetween100And1000) {
    const struct {
        int side;
        bool candidate;
    } cases[] = {{11, false}, {12, true}, {32, true}, {33, false}};  // areas 100, 121, 961, 1024
    // The outline runs through the centres of the border pixels, so a square of side s has area (s
    // - 1) squared: side 11 gives 100, which is just refused.
    for (const auto& c : cases) {
        const auto found = tracker::hand_candidates(mask_with_squares({{40, 30, c.side, c.side}}));
        EXPECT_EQ(found.size(), c.candidate ? 1u : 0u) << c.side;
    }
    EXPECT_FALSE(tracker::is_hand_sized(100));
    EXPECT_FALSE(tracker::is_hand_sized(1000));
    EXPECT_TRUE(tracker::is_hand_sized(100.5));
}

TEST(HandCandidates, CentreIsTheMeanOfTheBoundaryRoundedToEven) {
    // The square covers pixels 10 to 21, whose mean is 15.5, a tie that goes to the even 16.
    const auto found = tracker::hand_candidates(mask_with_squares({{10, 10, 12, 12}}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], cv::Point(16, 16));  // boundary mean 15.5
    EXPECT_EQ(tracker::boundary_centre({{0, 0}, {11, 0}}), cv::Point(6, 0));   // 5.5 -> 6
    EXPECT_EQ(tracker::boundary_centre({{0, 0}, {21, 0}}), cv::Point(10, 0));  // 10.5 -> 10
}

TEST(HandCandidates, RingGivesOuterAndHoleBoundaries) {
    cv::Mat mask = mask_with_squares({{50, 40, 30, 30}});
    // The outer outline has area 29 x 29 = 841 and the hole's about 15 x 15 = 225, so both are
    // within the limits.
    mask(cv::Rect(58, 48, 14, 14)).setTo(0);
    const auto found = tracker::hand_candidates(mask);
    ASSERT_EQ(found.size(), 2u);
    // Both outlines are centred on the ring's centre.
    for (const cv::Point& p : found) {
        // Pixels 50 to 79 have their mean at 64.5; the tolerance allows for rounding to a whole
        // pixel.
        EXPECT_NEAR(p.x, 64.5, 1);
        EXPECT_NEAR(p.y, 54.5, 1);
    }
}

TEST(HandCandidates, EmptyMaskHasNone) {
    EXPECT_TRUE(tracker::hand_candidates(cv::Mat::zeros(120, 160, CV_8UC1)).empty());
}

TEST(PairHands, SmallerXIsTheLeftHandAmongTheFirstTwo) {
    const cv::Point a(30, 50), b(90, 40), c(5, 5);
    const struct {
        std::vector<cv::Point> candidates;
        cv::Point left, right;
    } cases[] = {
        {{a, b}, a, b},
        {{b, a}, a, b},
        {{b, a, c}, a, b},                              // a third one is ignored
        {{{20, 70}, {20, 10}}, {20, 70}, {20, 10}},     // equal x: listed first is left
    };
    for (const auto& c : cases) {
        const auto pair = tracker::pair_hands(c.candidates);
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->left_hand, c.left);
        EXPECT_EQ(pair->right_hand, c.right);
    }
    // Fewer than two candidates give no pair at all, not half of one.
    EXPECT_FALSE(tracker::pair_hands({}));
    EXPECT_FALSE(tracker::pair_hands({a}));
}

}  // namespace
