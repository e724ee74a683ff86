/*
 * Advances the animation state frame by frame and redraws the picture when the pose or the caption
 * differs from what the image shows. The drawer carries the state and the last picture between
 * calls, which is why frames must come in order. It keeps only a pointer to the inputs, so they
 * must outlive it.
 */
#include "renderer/frame_drawer.h"

#include "renderer/captions.h"

#include <utility>

namespace renderer {

frame_drawer make_frame_drawer(const animation_inputs& inputs, bool captions, std::function<cv::Mat()> free_image) {
    frame_drawer drawer;
    drawer.inputs = &inputs;
    drawer.captions = captions;
    drawer.free_image = std::move(free_image);
    return drawer;
}

drawn_frame draw_frame(frame_drawer& drawer, int k) {
    drawn_frame frame;
    frame.head_movement_starts = advance_to_frame(drawer.state, *drawer.inputs, k);
    std::vector<std::string> caption;
    if (drawer.captions) caption = caption_lines(drawer.state, *drawer.inputs, k);
    // The whole image follows from the pose and the caption, and most frames
    // without captions are at rest.
    if (drawer.drawn != drawer.state.pose || drawer.drawn_caption != caption) {
        // Drawing into the old image would also change earlier frames, whose cv::Mat shares its
        // pixels.
        if (drawer.free_image) drawer.image = drawer.free_image();
        if (drawer.image.empty()) drawer.image = make_canvas();
        draw_figure(drawer.image, drawer.state.pose);
        draw_caption(drawer.image, caption);
        drawer.drawn = drawer.state.pose;
        drawer.drawn_caption = std::move(caption);
    }
    // This copies the cv::Mat header, not the pixels.
    frame.image = drawer.image;
    return frame;
}

}  // namespace renderer
