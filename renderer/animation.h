#pragma once
// The frame-by-frame rules of the animation: the head sinks and rises during
// each head movement, the hands replay each label's trajectory from its start
// frame. Pure state updates; drawing and encoding happen elsewhere.
#include "renderer/figure.h"
#include "renderer/head_movements.h"
#include "renderer/trajectories.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace renderer {

inline constexpr int frame_count = 8248;

struct animation_inputs {
    std::vector<head_movement> head_movements;
    std::vector<std::int32_t> start_frames;    // one per label
    std::vector<trajectory> trajectories;      // one per label
    std::vector<std::string> label_texts;      // one per label, or none when not needed
};

struct animation_state {
    figure pose;
    // Head movement: the record waited for or played.
    std::size_t nod_index = 0;
    bool nodding = false;
    std::int64_t nod_left = 0;
    std::int64_t down_up = 0;
    // Gesture replay: the label waited for or replayed.
    std::size_t gesture_index = 0;
    bool replaying = false;
    int replay_left = 0;
};

// Applies the rules of frame k to the state, leaving the pose to draw on k.
// Frames must be visited in order from 0. Returns true when a head movement
// starts on frame k.
bool advance_to_frame(animation_state& state, const animation_inputs& inputs, int k);

// The frame on which the last head movement or gesture replay that plays
// ends (the figure is back at rest on it), were frames rendered without
// end; -1 when none plays.
std::int64_t last_motion_end(const animation_inputs& inputs);

}  // namespace renderer
