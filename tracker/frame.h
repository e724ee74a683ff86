#pragma once
// From a captured frame to the images the tracker works on. Frames from
// cv::VideoCapture are already top-down, so no flip is needed.
#include <opencv2/core.hpp>

namespace tracker {

// dst := src smoothed by a 5x5 Gaussian and halved to (w/2, h/2), rounding
// down; dst is reused when it already has that size.
void halve_image(const cv::Mat& src, cv::Mat& dst);

// work_image := the half-size copy of the frame; the frame is left untouched.
void prepare_frame(const cv::Mat& frame, cv::Mat& work_image);

// ycrcb_image := the RGB->YCrCb conversion applied to the B, G, R bytes of
// work_image, so channel 1 carries a blue and channel 2 a red difference.
void convert_colour(const cv::Mat& work_image, cv::Mat& ycrcb_image);

}  // namespace tracker
