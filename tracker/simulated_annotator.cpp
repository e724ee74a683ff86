#include "tracker/simulated_annotator.h"

#include <cmath>

namespace tracker {

namespace {

bool speaking(const lumeo_state& state) {
    return state.annotator.active && state.session.next_event >= state.session.replay.size();
}

void supply(lumeo_state& state, const ui::operator_event& event) { state.session.replay.push_back(event); }

const std::optional<cv::Point2d>* reference_of(const lumeo_state& state, bool left) {
    const auto row = state.annotator.tracks.find(state.frame_index);
    if (row == state.annotator.tracks.end()) return nullptr;
    const std::optional<cv::Point2d>& hand = left ? row->second.left : row->second.right;
    return hand ? &hand : nullptr;
}

// The reference in pixels of the half-size image the clicks are given in.
cv::Point in_image(const cv::Point2d& video) { return {cvRound(video.x / 2), cvRound(video.y / 2)}; }

// True when the proposal (half-size pixels) is more than `beyond` video
// pixels off the hand's reference.
bool off(const lumeo_state& state, bool left, cv::Point proposal) {
    const auto* reference = reference_of(state, left);
    if (!reference) return false;
    const cv::Point2d d = cv::Point2d(2.0 * proposal.x, 2.0 * proposal.y) - **reference;
    return std::hypot(d.x, d.y) > state.annotator.beyond;
}

cv::Point target(const lumeo_state& state, bool left, cv::Point proposal) {
    const auto* reference = reference_of(state, left);
    return reference ? in_image(**reference) : proposal;
}

void place_both(lumeo_state& state, cv::Point left, cv::Point right) {
    supply(state, ui::click_event(left.x, left.y));
    supply(state, ui::key_event(enter_key));
    supply(state, ui::click_event(right.x, right.y));
    supply(state, ui::key_event(enter_key));
}

}  // namespace

void annotate_key(lumeo_state& state) {
    if (speaking(state)) supply(state, ui::key_event(enter_key));
}

void annotate_proposal(lumeo_state& state) {
    if (!speaking(state)) return;
    if (!off(state, true, state.left_hand) && !off(state, false, state.right_hand)) {
        supply(state, ui::key_event(space_key));
        return;
    }
    supply(state, ui::key_event(enter_key));
    for (const char* hand : {"left", "right"})
        if (off(state, std::string(hand) == "left", std::string(hand) == "left" ? state.left_hand : state.right_hand))
            ui::note(state.session, std::string("annotator corrects the ") + hand + " hand in frame 0");
    place_both(state, target(state, true, state.left_hand), target(state, false, state.right_hand));
}

void annotate_placement(lumeo_state& state) {
    if (!speaking(state)) return;
    // Without a reference either, the hands are put in the two halves.
    const cv::Point left(state.work_image.cols / 4, state.work_image.rows / 2);
    const cv::Point right(3 * state.work_image.cols / 4, state.work_image.rows / 2);
    place_both(state, target(state, true, left), target(state, false, right));
}

void annotate_frame(lumeo_state& state, cv::Point left, cv::Point right) {
    if (!speaking(state)) return;
    const bool left_off = off(state, true, left), right_off = off(state, false, right);
    // The notes let a reader of the journal (and the benchmark) tell the
    // corrections of each hand apart.
    if (left_off) {
        ui::note(state.session, "annotator corrects the left hand in frame " + std::to_string(state.frame_index));
        const cv::Point at = target(state, true, left);
        supply(state, ui::rclick_event(at.x, at.y));
    }
    if (right_off) {
        ui::note(state.session, "annotator corrects the right hand in frame " + std::to_string(state.frame_index));
        const cv::Point at = target(state, false, right);
        supply(state, ui::click_event(at.x, at.y));
    }
    // Unattended, a paced frame ends by itself, as a timed wait without a key.
    const bool timed = state.options.pace_ms > 0 && !state.paused && !left_off && !right_off;
    supply(state, ui::key_event(timed ? no_key : enter_key));
}

}  // namespace tracker
