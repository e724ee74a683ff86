#include "renderer/animation.h"

#include <algorithm>
#include <climits>

namespace renderer {

namespace {

bool start_head_movement(animation_state& s, const std::vector<head_movement>& movements, int k) {
    // A record that does not end after it starts would never end; it is
    // passed over so that it neither moves the head nor holds back later ones.
    while (s.nod_index < movements.size() &&
           movements[s.nod_index].end_frame <= movements[s.nod_index].start_frame)
        ++s.nod_index;
    if (s.nod_index >= movements.size() || movements[s.nod_index].start_frame != k) return false;
    const head_movement& m = movements[s.nod_index];
    s.nodding = true;
    s.down_up = std::int64_t(m.end_frame) - m.start_frame;
    s.nod_left = s.down_up;
    return true;
}

void step_head(animation_state& s) {
    if (s.nodding) {
        s.pose.head.y += s.nod_left > s.down_up / 2 ? 1 : -1;
        --s.nod_left;
    }
    // The odd step of the rise is dropped: the head is back at rest on the
    // last frame of the movement.
    if (s.nod_left == 0 && s.nodding) {
        s.nodding = false;
        s.pose.head.y = head_rest_y;
        ++s.nod_index;
    }
}

void start_replay(animation_state& s, const animation_inputs& in, int k) {
    if (s.gesture_index >= in.start_frames.size() || in.start_frames[s.gesture_index] != k) return;
    s.replaying = true;
    // A trajectory of fewer than 2 rows ends on its start frame, like one of
    // exactly 2 rows, so no row is ever shown from it.
    const int rows = in.trajectories[s.gesture_index].rows();
    s.replay_left = rows < 2 ? 1 : rows;
}

void step_replay(animation_state& s, const animation_inputs& in) {
    if (!s.replaying || s.replay_left < 2) return;
    const trajectory& t = in.trajectories[s.gesture_index];
    const int r = t.rows() - s.replay_left;
    s.pose.hand_left = {hand_left_rest.x + t.left_dx[r] / 2, hand_left_rest.y - t.left_dy[r] / 2};
    s.pose.hand_right = {hand_right_rest.x + t.right_dx[r] / 2, hand_right_rest.y - t.right_dy[r] / 2};
    --s.replay_left;
}

void end_replay(animation_state& s, const animation_inputs& in, int k) {
    // The replay stops at countdown 1, and is cut on the frame before the
    // next label starts; the cut test runs whether or not a replay is going.
    const bool next_starts =
        s.gesture_index + 1 < in.start_frames.size() && std::int64_t(k) == std::int64_t(in.start_frames[s.gesture_index + 1]) - 1;
    if ((s.replaying && s.replay_left == 1) || next_starts) {
        s.replaying = false;
        ++s.gesture_index;
        s.pose.hand_left = hand_left_rest;
        s.pose.hand_right = hand_right_rest;
    }
}

}  // namespace

bool advance_to_frame(animation_state& state, const animation_inputs& inputs, int k) {
    const bool nod_started = start_head_movement(state, inputs.head_movements, k);
    step_head(state);
    start_replay(state, inputs, k);
    step_replay(state, inputs);
    end_replay(state, inputs, k);
    return nod_started;
}

namespace {

// Per position, the latest start frame from there to the end of the list:
// once a frame passes it, nothing from that position on can start.
template <typename Start>
std::vector<std::int64_t> latest_starts(std::size_t count, Start start_of) {
    std::vector<std::int64_t> latest(count + 1, INT64_MIN);
    for (std::size_t i = count; i-- > 0;) latest[i] = std::max(latest[i + 1], start_of(i));
    return latest;
}

}  // namespace

std::int64_t last_motion_end(const animation_inputs& inputs) {
    const auto latest_nod = latest_starts(inputs.head_movements.size(), [&](std::size_t i) -> std::int64_t {
        return inputs.head_movements[i].start_frame;
    });
    const auto latest_label = latest_starts(inputs.start_frames.size(), [&](std::size_t i) -> std::int64_t {
        return inputs.start_frames[i];
    });
    animation_state state;
    std::int64_t last_end = -1;
    for (std::int64_t k = 0; k <= INT_MAX; ++k) {
        const bool was_nodding = state.nodding;
        const bool was_replaying = state.replaying;
        const std::size_t label = state.gesture_index;
        const bool nod_started = advance_to_frame(state, inputs, static_cast<int>(k));
        const bool nod_ended = (was_nodding || nod_started) && !state.nodding;
        // A label passed over without its replay having run is no replay.
        const bool replay_ended = state.gesture_index != label &&
                                  (was_replaying || (label < inputs.start_frames.size() && inputs.start_frames[label] == k));
        if (nod_ended || replay_ended) last_end = k;
        // Start tests compare frames for equality, and a replay is cut only
        // on the frame before a start: once at rest with every start behind,
        // the figure never moves again.
        if (!state.nodding && !state.replaying && latest_nod[state.nod_index] <= k &&
            latest_label[state.gesture_index] <= k)
            break;
    }
    return last_end;
}

}  // namespace renderer
