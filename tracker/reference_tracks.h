#pragma once
// Reference hand centres of a video, as a lab or a hand-pose model gives
// them: a CSV "frame,hand,x,y,score" with one row per hand found in a frame,
// hand "left" or "right" as seen in the image, x and y in pixels of the
// video as stored.
#include <opencv2/core.hpp>

#include <istream>
#include <map>
#include <optional>
#include <string>

namespace tracker {

struct reference_frame {
    std::optional<cv::Point2d> left, right;  // video pixels
};

using reference_tracks = std::map<int, reference_frame>;

// Throws base::file_error naming the file and line for a row that is not a
// reference (a bad number, a hand other than left or right, a hand given
// twice for one frame).
reference_tracks read_reference_tracks(std::istream& in, const std::string& name);
reference_tracks read_reference_tracks(const std::string& path);

}  // namespace tracker

namespace tracker {

// The simulated annotator of the assisted mode (tracker/simulated_annotator.h).
struct annotator_setup {
    bool active = false;
    reference_tracks tracks;
    double beyond = 20;  // video pixels
};

}  // namespace tracker
