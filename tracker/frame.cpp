/*
 * Makes the half-size work image from a captured frame, then the colour-converted image from that
 * work image.
 */
#include "tracker/frame.h"

#include <opencv2/imgproc.hpp>

#include <stdexcept>
#include <string>

namespace tracker {

void halve_image(const cv::Mat& src, cv::Mat& dst) {
    // A side of 1 would halve to 0, and cv::pyrDown takes an empty size as a request for its
    // default one.
    if (src.cols < 2 || src.rows < 2)
        throw std::runtime_error("frame of " + std::to_string(src.cols) + "x" +
                                 std::to_string(src.rows) + " pixels is too small to halve");
    // pyrDown's own default size rounds up; the tracker's half image rounds down.
    cv::pyrDown(src, dst, cv::Size(src.cols / 2, src.rows / 2));
}

void prepare_frame(const cv::Mat& frame, cv::Mat& work_image) { halve_image(frame, work_image); }

void convert_colour(const cv::Mat& work_image, cv::Mat& ycrcb_image) {
    cv::cvtColor(work_image, ycrcb_image, cv::COLOR_RGB2YCrCb);
}

}  // namespace tracker
