#pragma once
// A careful annotator simulated in the assisted mode: whenever a proposed
// hand is more than `beyond` pixels of the video from that frame's
// reference centre, the reference is clicked. The clicks and keys are
// ordinary operator events, journalled like a person's, so the journal of
// such a run replays to the same outputs without the references. Frames
// without a reference row for a hand get no click for it. The annotator
// only speaks once the replayed events have run out.
#include "tracker/lumeo_state.h"

namespace tracker {

// Key that accepts a corrected frame or a placement.
inline constexpr int enter_key = 13;

// Any key: the skin mask, the end of a video.
void annotate_key(lumeo_state& state);

// The first frame's proposal (left_hand and right_hand of the state): kept
// when both are near enough, otherwise replaced by two clicks.
void annotate_proposal(lumeo_state& state);

// The two clicks of a placement asked for without a proposal.
void annotate_placement(lumeo_state& state);

// A tracked frame's proposal: corrections where needed, then the key that
// accepts the frame.
void annotate_frame(lumeo_state& state, cv::Point left, cv::Point right);

}  // namespace tracker
