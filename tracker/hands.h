#pragma once
// Locating the hands in the first frame from the skin blobs of its mask.
#include <opencv2/core.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace tracker {

// Hand-sized blobs: outline area strictly between 100 and 1000 square pixels.
bool is_hand_sized(double area);

// Mean of the boundary points (not of the filled area), rounded half to even.
cv::Point boundary_centre(const std::vector<cv::Point>& contour);

// Centres of the hand-sized outlines of the mask (outer and hole boundaries
// alike), in the order the contour finder lists them.
std::vector<cv::Point> hand_candidates(const cv::Mat& skin_mask);

struct hand_pair {
    cv::Point left_hand;
    cv::Point right_hand;
};

// The first two candidates, the one further left as the left hand (the first
// on equal x); nothing when there are fewer than two.
std::optional<hand_pair> pair_hands(const std::vector<cv::Point>& candidates);

}  // namespace tracker
