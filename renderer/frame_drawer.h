#pragma once
// Frame after frame of the animation: the rules of each frame applied to the
// state, then the picture drawn. Used by both frame loops (render.h).
#include "renderer/animation.h"

#include <opencv2/core.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace renderer {

struct drawn_frame {
    cv::Mat image;
    bool head_movement_starts = false;
};

struct frame_drawer {
    const animation_inputs* inputs = nullptr;
    animation_state state;
    // Where a frame that changes is drawn, when drawn frames are kept after
    // the next is drawn (queued for the writer): an image no kept frame
    // uses. None: into the image of the frame before.
    std::function<cv::Mat()> free_image;
    bool captions = false;
    // What `image` shows.
    std::optional<figure> drawn;
    std::vector<std::string> drawn_caption;
    cv::Mat image;
};

frame_drawer make_frame_drawer(const animation_inputs& inputs, bool captions,
                               std::function<cv::Mat()> free_image = {});

// Frame k; frames must be drawn in order from 0. A frame whose picture has
// not changed shares the image of the one before.
drawn_frame draw_frame(frame_drawer& drawer, int k);

}  // namespace renderer
