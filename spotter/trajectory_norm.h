#pragma once
// Normalisation of trajectories (tracked hand positions), in place of the
// cepstral front end's: each option works on the session as a whole, so a
// template cut from a session and the session it is matched in are
// normalised alike.
// - rest: positions relative to the session's rest position (each value's
//   median over the frames outside the labelled intervals, as feltra finds
//   it; over all frames when none are labelled);
// - spread: divided by the session's spread, the mean distance (L1, over all
//   values) of its frames from the rest position, so that sessions filmed
//   nearer or farther match alike;
// - velocities N: each value replaced by its change per frame, measured over
//   N frames on either side (fewer at the ends), which no offset of the
//   session changes;
// - directions C: each frame's velocities divided by their length (L1, over
//   all values) plus C times the session's median length, so that a
//   movement's course counts more than its speed while a hand at rest stays
//   near zero (velocities over 1 frame when no span is given).
#include "labels/rest_position.h"
#include "spotter/htk_file.h"

#include <vector>

namespace spotter {

struct trajectory_options {
    bool rest = false;
    bool spread = false;
    int velocity_span = 0;  // 0: positions
    double direction_softness = -1;  // C of directions; below 0: not asked for

    bool given() const { return rest || spread || velocity_span > 0 || direction_softness >= 0; }
};

// Applied to every value slot of `seq`; slots that hold zero in every frame
// stay zero. `labelled` are the session's labelled frame spans.
void normalise_trajectory(feature_seq& seq, const trajectory_options& options,
                          const std::vector<labels::FrameSpan>& labelled);

}  // namespace spotter
