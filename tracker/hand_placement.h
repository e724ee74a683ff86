#pragma once
// Where both hands start in a video's first frame.
#include "tracker/lumeo_state.h"

namespace tracker {

// The first-frame hand location: the proposal from skin blobs, kept with
// space or replaced by two clicks (at once when there is no proposal).
void propose_hands(lumeo_state& state);
void place_hands_by_mouse(lumeo_state& state);

}  // namespace tracker
