/*
 * Turns the operator's keys and clicks into decisions about frames. Mouse handlers installed by
 * want_clicks write points into the shared lumeo_state, and the waiting functions block in
 * ui::wait_key and then read what the handlers stored. A wait that takes clicks therefore installs
 * the handlers first. The per-frame waits reduce everything to accepted or undo, while pausing and
 * skipping to a flagged frame are left in the state for later frames.
 */
#include "tracker/operator_input.h"

#include "tracker/window_title.h"

namespace tracker {

void want_clicks(lumeo_state& state) {
    // The handlers stay installed from one frame to the next, so later calls have nothing to do.
    if (state.clicks_wanted) return;
    // The handlers hold a reference to the state, which must outlive them and stay at the same
    // address.
    state.session.on_click = [&state](int x, int y) {
        state.click_point = {x, y};
        // One press fills both fields, so the plain mode can read click_point and the assisted
        // mode right_correction.
        state.right_correction = cv::Point(x, y);
    };
    if (state.options.assist)
        state.session.on_right_click = [&state](int x, int y) { state.left_correction = cv::Point(x, y); };
    state.clicks_wanted = true;
}

void wait_to_go_on(lumeo_state& state, const std::string& stage) {
    show_title(state, stage);
    ui::wait_key(state.session);
}

bool proposal_kept(lumeo_state& state) {
    show_title(state, "proposal: space keeps it, any other key: click the left, then the right hand");
    return ui::wait_key(state.session) == space_key;
}

cv::Point ask_click(lumeo_state& state) {
    want_clicks(state);
    // Several clicks may come before the key and the last one wins; a key without a click returns
    // the point stored earlier.
    ui::wait_key(state.session);
    return state.click_point;
}

frame_outcome wait_for_right_hand(lumeo_state& state) {
    show_title(state, "");
    want_clicks(state);
    // In frame 0 there is nothing to take back, so Backspace just waits again.
    while (ui::wait_key(state.session) == backspace_key)
        if (state.frame_index > 0) return frame_outcome::undo;
    return frame_outcome::accepted;
}

frame_outcome wait_for_corrections(lumeo_state& state, const std::function<void()>& redraw) {
    want_clicks(state);
    // Clicks left over from an earlier frame would otherwise count as corrections of this one.
    state.left_correction.reset();
    state.right_correction.reset();
    bool corrected = false;
    const int pace = state.options.pace_ms;
    for (;;) {
        show_title(state, "");
        // After a click the frame waits for a key, as the plain mode does.
        const int delay = corrected || state.paused || pace == 0 ? 0 : pace;
        const int key = ui::wait_key(state.session, delay);
        // The corrections stay set until the next call, so once a click has come each later key or
        // timeout redraws too.
        if (state.left_correction || state.right_correction) {
            corrected = true;
            redraw();
        }
        if (key == backspace_key) {
            if (state.frame_index > 0) return frame_outcome::undo;
            continue;
        }
        // A click during a timed wait must not be accepted by that wait's timeout: with a pace of
        // 40 the wait ends with no_key, and the next one has delay 0 and holds for a key.
        if (key == no_key && corrected) continue;
        // Space only toggles the pause on an uncorrected, paced frame; after a click, or with pace
        // 0, it accepts like other keys.
        if (key == space_key && !corrected && pace > 0) {
            state.paused = !state.paused;
            continue;
        }
        // With --blobs, n accepts this frame and the ones after it up to the
        // next frame the finder flags.
        if (key == next_flagged_key && state.options.blobs) state.skipping_to_flag = true;
        return frame_outcome::accepted;
    }
}

std::string assist_frame_keys(const lumeo_state& state);

std::string frame_keys(const lumeo_state& state) {
    if (!state.options.assist) return "plain - click the right hand, any key: take it, Backspace: undo";
    if (state.options.blobs) return assist_frame_keys(state) + "; n: on to the next flagged frame";
    return assist_frame_keys(state);
}

std::string assist_frame_keys(const lumeo_state& state) {
    if (state.options.pace_ms == 0)
        return "assist - any key: accept, left click: right hand, right click: left hand, Backspace: undo";
    return std::string(state.paused ? "paused" : "assist") +
           " - space: " + (state.paused ? "play" : "pause") +
           ", left click: right hand, right click: left hand, then a key; Backspace: undo";
}

}  // namespace tracker
