/*
 * Checks the hand filter's numbers against a correction worked out by hand, and that a reset
 * leaves no trace of earlier measurements.
 */
#include "tracker/tracker.h"

#include <gtest/gtest.h>

namespace {

// One frame's work: the prediction comes first, as the correction starts from the predicted state
// and covariance.
cv::Vec4f step(cv::KalmanFilter& filter, cv::Point measured) {
    cv::Mat measurement = cv::Mat::zeros(2, 1, CV_32F);
    filter.predict();
    tracker::correct_filter(filter, measurement, measured);
    return filter.statePost;
}

TEST(HandFilter, FirstCorrectionTowardsAMeasurementNinePixelsRight) {
    cv::KalmanFilter filter = tracker::make_hand_filter();
    tracker::reset_filter(filter, {100, 50});
    const cv::Vec4f state = step(filter, {109, 50});
    // Gain on x: P(x,x) / (P(x,x) + 3) with P(x,x) = 1 + 0.04^2 + 5.
    const double gain = 6.0016 / 9.0016;
    // The gain is about 0.6667, so x moves about 6 of the 9 pixels.
    EXPECT_NEAR(state[0], 100 + 9 * gain, 1e-4);
    EXPECT_NEAR(state[0], 106.0, 0.01);
    EXPECT_NEAR(state[2], 9 * 0.04 / 9.0016, 1e-5);
    EXPECT_NEAR(state[2], 0.04, 0.001);
    EXPECT_FLOAT_EQ(state[1], 50);
    EXPECT_FLOAT_EQ(state[3], 0);
}

TEST(HandFilter, ResetForgetsTheEarlierVideo) {
    cv::KalmanFilter fresh = tracker::make_hand_filter();
    cv::KalmanFilter used = tracker::make_hand_filter();
    tracker::reset_filter(used, {10, 10});
    // Nineteen steps of steady motion build up a velocity and a covariance that the reset must
    // clear.
    for (int i = 1; i < 20; ++i) step(used, {10 + 7 * i, 10 + 3 * i});
    tracker::reset_filter(used, {60, 70});
    tracker::reset_filter(fresh, {60, 70});
    // The measurement equals the prediction, so nothing is corrected and the velocity stays
    // exactly 0.
    EXPECT_EQ(step(used, {60, 70}), cv::Vec4f(60, 70, 0, 0));
    step(fresh, {60, 70});
    for (const cv::Point p : {cv::Point(65, 72), cv::Point(71, 75), cv::Point(70, 80)})
        EXPECT_EQ(step(used, p), step(fresh, p));
}

}  // namespace
