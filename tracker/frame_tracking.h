#pragma once
// One tracked frame and the undo history.
#include "tracker/lumeo_state.h"
#include "tracker/operator_input.h"  // frame_outcome

namespace tracker {

// One tracked frame, plain or assisted, up to the operator's decision. An
// accepted frame has corrected both filters; an undo has changed nothing
// that the caller does not put back.
frame_outcome track_frame(lumeo_state& state);
frame_outcome track_frame_assisted(lumeo_state& state);

// The history of accepted frames: taken before a frame, put back by undo.
frame_snapshot take_snapshot(const lumeo_state& state);
void restore_snapshot(lumeo_state& state, const frame_snapshot& snapshot);

}  // namespace tracker
