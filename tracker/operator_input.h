#pragma once
// Every key and click of lumeo's operator and what it means: the waits of
// the first frame and of a video's end, the clicks that place the hands, the
// decision on each tracked frame, and the keys the window's title names.
#include "tracker/lumeo_state.h"

#include <functional>
#include <string>

namespace tracker {

// What the operator did with a tracked frame.
enum class frame_outcome { accepted, undo };

// Installs the handlers that store presses, once the first click is wanted:
// a left press is the click (and in the assisted mode the right hand's
// correction), a right press in the assisted mode the left hand's.
void want_clicks(lumeo_state& state);

// Any key goes on (after the skin mask, at a video's end); the title says
// `stage`.
void wait_to_go_on(lumeo_state& state, const std::string& stage);

// The first frame's proposal, shown: true when space keeps it.
bool proposal_kept(lumeo_state& state);

// The point clicked last when a key ends the wait.
cv::Point ask_click(lumeo_state& state);

// The plain mode's frame: any key takes the click (state.click_point) as
// the right hand; Backspace takes back the frame before (in the first frame
// it does nothing).
frame_outcome wait_for_right_hand(lumeo_state& state);

// The assisted mode's frame: it plays on after --pace ms unless paused
// (space) or corrected (a click, into state.left_correction or
// state.right_correction, after which a key accepts it); `redraw` shows the
// frame again after a correction. Backspace as in the plain mode.
frame_outcome wait_for_corrections(lumeo_state& state, const std::function<void()>& redraw);

// The keys of a tracked frame, for the window's title.
std::string frame_keys(const lumeo_state& state);

}  // namespace tracker
