/*
 * Sets up, restarts and corrects the motion filter of one hand. A filter from make_hand_filter
 * needs reset_filter before its first use, which supplies the measurement noise, covariance and
 * starting position.
 */
#include "tracker/kalman.h"

namespace tracker {

cv::KalmanFilter make_hand_filter() {
    cv::KalmanFilter filter(4, 2, 0, CV_32F);
    // Each step adds 0.04 times the velocity: x 100 with vx 50 is predicted at 102.
    const float A[] = {1, 0, 0.04f, 0,  //
                       0, 1, 0, 0.04f,  //
                       0, 0, 1, 0,      //
                       0, 0, 0, 1};
    const float H[] = {1, 0, 0, 0,  //
                       0, 1, 0, 0};
    const float B[] = {5, 0, 0, 0,   //
                       0, 5, 0, 0,   //
                       0, 0, 10, 0,  //
                       0, 0, 0, 10};
    // cv::Mat only wraps the local array here; copyTo gives the filter values that outlive this
    // function.
    cv::Mat(4, 4, CV_32F, const_cast<float*>(A)).copyTo(filter.transitionMatrix);
    cv::Mat(2, 4, CV_32F, const_cast<float*>(H)).copyTo(filter.measurementMatrix);
    cv::Mat(4, 4, CV_32F, const_cast<float*>(B)).copyTo(filter.processNoiseCov);
    return filter;
}

void reset_filter(cv::KalmanFilter& filter, cv::Point hand) {
    cv::setIdentity(filter.measurementNoiseCov, cv::Scalar::all(3.0));
    // The next prediction starts from these posterior values, so no position or velocity of an
    // earlier video carries over.
    cv::setIdentity(filter.errorCovPost, cv::Scalar::all(1.0));
    filter.statePost.at<float>(0) = static_cast<float>(hand.x);
    filter.statePost.at<float>(1) = static_cast<float>(hand.y);
    filter.statePost.at<float>(2) = 0;
    filter.statePost.at<float>(3) = 0;
}

void correct_filter(cv::KalmanFilter& filter, cv::Mat& measurement, cv::Point hand) {
    measurement.at<float>(0) = static_cast<float>(hand.x);
    measurement.at<float>(1) = static_cast<float>(hand.y);
    filter.correct(measurement);
}

}  // namespace tracker
