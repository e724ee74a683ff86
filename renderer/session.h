#pragma once
// A recorded session turned into the animation's three inputs: lumeo's
// feature file of the video, the gesture labels and the head movements
// become start frames, trajectories and head-movement frame intervals.
//
// The mapping, defined here once:
// - Hands: lumeo's left hand (the one on the left of its image) drives the
//   figure's image-left hand, lumeo's right hand the image-right one.
// - Frames: feature line i is frame i, 25 frames a second. A time t in 100 ns
//   units is frame t * 25 / 10^7 rounded to the nearest, halves to the even
//   one, as start frames are. A label covers the frames from its start frame
//   up to, not including, its end frame; its trajectory has one row per
//   frame it covers.
// - Rest: each hand's rest position is the median x and the median y of its
//   positions on the frames outside every gesture label (on the first frame
//   when every frame lies inside one). The mean of the two middle values
//   when their number is even.
// - Offsets: a row holds 2 * round(x - rest x) and 2 * round(rest y - y)
//   for each hand. The figure halves them, so a hand moves as many canvas
//   pixels as it moved in lumeo's half-size image, and up on the screen is
//   up in the figure.
#include "renderer/animation.h"
#include "renderer/feature_file.h"

#include "labels/segment.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace renderer {

struct session {
    std::vector<labels::Segment> gestures;  // the labels replayed, in file order
    std::vector<labels::Segment> head;      // the head movements
    std::vector<hand_positions> features;   // one per frame
    std::string gestures_name, head_name, features_name;  // for messages
};

struct frame_span {
    std::int32_t start = 0;
    std::int32_t end = 0;  // not included
};

struct hand_rest {
    double left_x = 0, left_y = 0, right_x = 0, right_y = 0;
};

// The frames of a segment; throws base::format_error when a time lies beyond
// the range of frame numbers.
frame_span frames_of(const labels::Segment& segment);

hand_rest rest_positions(const std::vector<hand_positions>& features, const std::vector<frame_span>& gestures);

// The offsets of both hands over the span's frames, which must lie within
// the features. Throws base::format_error naming `features_name` and the line
// when an offset is too large to be drawn.
trajectory trajectory_of(const std::vector<hand_positions>& features, frame_span span, const hand_rest& rest,
                         const std::string& features_name);

struct session_animation {
    animation_inputs inputs;
    hand_rest rest;
};

// The animation's inputs. Throws base::format_error naming the file and the
// reason when the features end before a label does, or a label starts before
// the first frame. Each label too short to be replayed (fewer than 2 frames)
// gets a warning.
session_animation session_inputs(const session& s, std::ostream& warnings);

}  // namespace renderer
