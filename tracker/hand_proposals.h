#pragma once
// Hand positions computed elsewhere (a lab's own tracks, a pose estimator's
// keypoints), proposed in the assisted mode in place of lumeo's own skin
// search, frame by frame, and corrected by the operator like its own.
#include <opencv2/core.hpp>

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tracker {

// One frame's hands, in pixels of the video as stored (full size; x to the
// right, y down). "left" and "right" are as seen in the image, lumeo's own
// sense: the left hand is the one on the picture's left.
struct proposed_hands {
    std::optional<cv::Point2d> left, right;
};

// Frames from 0 in decoding order; a frame without an entry, or a hand
// without a position, keeps lumeo's own proposal.
using hand_proposals = std::map<int, proposed_hands>;

// CSV of one row per hand found in a frame, after the header line
// "frame,hand,x,y,score": FRAME from 0, HAND left or right, X and Y in
// pixels of the video as stored, SCORE a number (not used). Throws
// base::file_error naming the file and line of a row that is not one, and
// of a frame's hand given twice.
hand_proposals read_hand_csv(std::istream& in, const std::string& name);

// OpenPose's JSON of one frame (--write_json): the first person's
// hand_left_keypoints_2d and hand_right_keypoints_2d, triples of x, y and
// confidence. A hand's position is the mean of its keypoints whose
// confidence is above openpose_confidence; a hand with none has no
// position. OpenPose's left hand is the person's own: for a person facing
// the camera, the hand on the picture's right, so it becomes lumeo's right
// hand. Throws base::file_error naming the file (and line) of text that is
// not such JSON.
proposed_hands read_openpose_frame(std::string_view text, const std::string& name);
inline constexpr double openpose_confidence = 0.2;  // OpenPose's own threshold for drawing hand keypoints

// A folder of OpenPose's per-frame files NAME_<FRAME>_keypoints.json (FRAME
// the number before "_keypoints", counted from 0), or a CSV file as above.
// Throws base::file_error naming what cannot be read and why.
hand_proposals read_hand_proposals(const std::string& path);

// The proposals file of a list entry: `pattern` with every "{}" replaced by
// the entry up to its first '.' (take1.avi: take1), or `pattern` itself.
std::string proposals_path(const std::string& pattern, const std::string& entry);

// A position of the video as stored in the half-size image lumeo works on.
cv::Point in_work_image(const cv::Point2d& video_point);

}  // namespace tracker
