#pragma once
// The constant-velocity Kalman filter of one hand: state (x, y, vx, vy),
// measurement (x, y), one frame counted as 0.04 time units.
#include <opencv2/video/tracking.hpp>

namespace tracker {

// A filter with the fixed transition A, measurement H and process noise B.
cv::KalmanFilter make_hand_filter();

// Start of a video: measurement noise 3*I, error covariance I, state (x, y, 0, 0).
void reset_filter(cv::KalmanFilter& filter, cv::Point hand);

// Corrects the filter's prediction with the measured position; `measurement`
// is a 2x1 float matrix reused across calls.
void correct_filter(cv::KalmanFilter& filter, cv::Mat& measurement, cv::Point hand);

}  // namespace tracker
