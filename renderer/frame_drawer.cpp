#include "renderer/frame_drawer.h"

#include "renderer/captions.h"

#include <utility>

namespace renderer {

cv::Size frame_size(const beside_video* beside) {
    return {canvas_width + (beside ? beside->scaled.width : 0), canvas_height};
}

frame_drawer make_frame_drawer(const animation_inputs& inputs, bool captions, beside_video* beside,
                               std::function<cv::Mat()> free_image) {
    frame_drawer drawer;
    drawer.inputs = &inputs;
    drawer.captions = captions;
    drawer.beside = beside;
    drawer.free_image = std::move(free_image);
    return drawer;
}

drawn_frame draw_frame(frame_drawer& drawer, int k) {
    drawn_frame frame;
    frame.head_movement_starts = advance_to_frame(drawer.state, *drawer.inputs, k);
    std::vector<std::string> caption;
    if (drawer.captions) caption = caption_lines(drawer.state, *drawer.inputs, k);
    const bool source_moved = drawer.beside && advance_beside(*drawer.beside);
    // The whole image follows from the pose, the caption and the source
    // frame, and most frames without captions are at rest.
    if (source_moved || drawer.drawn != drawer.state.pose || drawer.drawn_caption != caption) {
        if (drawer.free_image) drawer.image = drawer.free_image();
        if (drawer.image.empty()) drawer.image = cv::Mat(frame_size(drawer.beside), CV_8UC3);
        cv::Mat canvas = drawer.image(cv::Rect(0, 0, canvas_width, canvas_height));
        draw_figure(canvas, drawer.state.pose);
        draw_caption(canvas, caption);
        if (drawer.beside) draw_beside(*drawer.beside, drawer.image, canvas_width);
        drawer.drawn = drawer.state.pose;
        drawer.drawn_caption = std::move(caption);
    }
    frame.image = drawer.image;
    return frame;
}

}  // namespace renderer
