#include "frame_drawer.h"

namespace renderer {

frame_drawer make_frame_drawer(const animation_inputs& inputs, bool keeps_frames) {
    frame_drawer drawer;
    drawer.inputs = &inputs;
    drawer.keeps_frames = keeps_frames;
    return drawer;
}

drawn_frame draw_frame(frame_drawer& drawer, int k) {
    drawn_frame frame;
    frame.head_movement_starts = advance_to_frame(drawer.state, *drawer.inputs, k);
    // The whole image follows from the pose, and most frames are at rest.
    if (drawer.drawn != drawer.state.pose) {
        if (drawer.image.empty() || drawer.keeps_frames) drawer.image = make_canvas();
        draw_figure(drawer.image, drawer.state.pose);
        drawer.drawn = drawer.state.pose;
    }
    frame.image = drawer.image;
    return frame;
}

}  // namespace renderer
