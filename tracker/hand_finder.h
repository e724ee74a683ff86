#pragma once
// Both hands found on real footage, for the assisted mode: each hand is
// looked for among the skin blobs of the whole frame near where its filter
// predicts it, the two hands as one assignment so that they never share a
// blob while two are in view, faces kept out of the skin, the hand end
// taken of a blob that runs on into a forearm, and the skin model adapted
// from confirmed hands within bounds. Frames where a hand jumps, loses its
// blob or shares one are flagged for the operator.
//
// Sizes scale with the frame: a hand is taken to span about a sixth of the
// shorter side of the (half-size) image.
#include "tracker/hands.h"
#include "tracker/skin.h"

#include <opencv2/objdetect.hpp>

#include <array>
#include <string>
#include <vector>

namespace tracker {

struct hand_track {
    int lost_frames = 0;  // frames in a row without a blob of its own
    cv::Point2d offset;   // operator's point minus the finder's measure (grid pixels)
};

struct hand_finder {
    // Faces: OpenCV's frontal-face cascade, run every few frames.
    bool face_ready = false;
    cv::CascadeClassifier face_detector;
    std::vector<cv::Rect> faces;  // half-size pixels, as last detected
    int frames_to_face = 0;

    skin_model base;   // as loaded: the adapted model stays near it
    skin_model model;  // adapted from confirmed hands
    std::vector<unsigned char> table;  // skin or not, per (channel 1, channel 2)
    bool table_stale = true;

    // The blobs are looked for on a grid of every scale-th pixel of the
    // half-size image, so that the work per frame does not grow with the
    // frame; hand_side is in pixels of that grid.
    int scale = 1;
    float hand_side = 20;
    std::array<hand_track, 2> tracks;  // left, right
    // Per tracked frame: bit 0 the left hand flagged, bit 1 the right hand.
    std::vector<unsigned char> flags;

    cv::Mat mask, labels, stats, centroids;  // scratch of one frame
};

// Accepted distance of a pixel's chroma from the model (squared, scaled by
// the variances): wider than the plain skin test, which misses shaded hands
// and the back of the hand with a model made from a few palm samples.
inline constexpr double blob_skin_gate = 8.0;
// A model measured on a small patch of palm has variances of a level or two,
// below the noise of a camera's chroma; the finder takes at least this.
inline constexpr double least_variance = 12.0;
// Below this luma a pixel's chroma is noise (dark backgrounds, shadows).
inline constexpr int least_luma = 30;

// What a tracked frame changes in the finder, for undo.
struct hand_finder_memory {
    std::array<hand_track, 2> tracks;
    skin_model model;
    std::vector<cv::Rect> faces;
    int frames_to_face = 0;
};
hand_finder_memory remember(const hand_finder& finder);
void restore(hand_finder& finder, const hand_finder_memory& memory);

// Once per run: the model and the face cascade. A cascade that cannot be
// loaded gives a warning on stderr and no face masking.
void open_hand_finder(hand_finder& finder, const skin_model& model, const std::string& cascade_path);
std::string default_face_cascade();

// Start of a video: forgets the tracks, flags and faces of the one before.
void start_video(hand_finder& finder, const cv::Mat& work_image);

// The first frame's proposal; never fails: with one hand-sized blob both
// hands start on it, with none in the two halves of the frame.
hand_pair propose_from_blobs(hand_finder& finder, const cv::Mat& work_image, const cv::Mat& ycrcb_image);

struct found_hands {
    std::array<cv::Point, 2> point;
    std::array<int, 2> count{};  // skin pixels around each found hand
    std::array<bool, 2> flagged{};
};

// One frame: each hand near its predicted position (half-size pixels).
found_hands find_hands(hand_finder& finder, const cv::Mat& work_image, const cv::Mat& ycrcb_image,
                       const std::array<cv::Point2f, 2>& predicted);

// After the operator's decision: the positions taken and whether each was a
// correction. Records the frame's flags, re-anchors corrected hands and
// adapts the skin model from the hands that are confirmed.
void settle_hands(hand_finder& finder, int frame_index, const cv::Mat& ycrcb_image, const found_hands& found,
                  const std::array<cv::Point, 2>& taken, const std::array<bool, 2>& corrected);

// The next flagged frame after `frame_index`, or -1.
int next_flagged_frame(const hand_finder& finder, int frame_index);

// The skin test of the finder's table, for a chroma pixel; the plain
// formula it stands for is is_skin with the gate above.
bool table_says_skin(const hand_finder& finder, const cv::Vec3b& ycrcb_pixel);
// Anchors: where the operator put a hand relative to the finder's own
// measure, kept so that later measures mark the same point of the hand.
cv::Point2f anchor_offset(const hand_finder& finder, int hand);
void rebuild_table(hand_finder& finder);

}  // namespace tracker
