/*
 * Finds two starting hand positions in a skin mask: hand_candidates turns the outlines of
 * plausible area into centres, and pair_hands orders the first two by x.
 */
#include "tracker/hands.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace tracker {

bool is_hand_sized(double area) { return area > 100 && area < 1000; }

// The contour must hold at least one point, as the mean divides by its size.
cv::Point boundary_centre(const std::vector<cv::Point>& contour) {
    int sum_x = 0, sum_y = 0;
    for (const cv::Point& p : contour) {
        sum_x += p.x;
        sum_y += p.y;
    }
    const double n = static_cast<double>(contour.size());
    return {cvRound(sum_x / n), cvRound(sum_y / n)};
}

std::vector<cv::Point> hand_candidates(const cv::Mat& skin_mask) {
    std::vector<std::vector<cv::Point>> contours;
    // Every boundary pixel is kept: in a compressed outline, straight edges would count only by
    // their end points and boundary_centre would shift.
    cv::findContours(skin_mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    std::vector<cv::Point> centres;
    for (const auto& contour : contours)
        if (is_hand_sized(std::fabs(cv::contourArea(contour)))) centres.push_back(boundary_centre(contour));
    return centres;
}

std::optional<hand_pair> pair_hands(const std::vector<cv::Point>& candidates) {
    if (candidates.size() < 2) return std::nullopt;
    const cv::Point first = candidates[0], second = candidates[1];
    if (first.x > second.x) return hand_pair{second, first};
    return hand_pair{first, second};
}

}  // namespace tracker
