// feltra_encode_only FILE: the floor that feltra is measured against, a
// program that only encodes as many frames as feltra renders, of the same
// size, with the same codec and back end, into FILE. It starts up and loads
// the same libraries as feltra does, so the two whole runs compare fairly.
#include "base/command_line.h"
#include "base/messages.h"
#include "renderer/animation.h"
#include "renderer/recognition_output.h"

#include <opencv2/videoio.hpp>

#include <iostream>
#include <vector>

namespace {

// Figures as the renderer draws them, prepared before encoding and cycled
// through, so the encoder sees the same kind of content.
std::vector<cv::Mat> prepared_frames() {
    renderer::animation_inputs inputs;
    inputs.head_movements = {{0, 40}};
    std::vector<cv::Mat> frames;
    renderer::animation_state state;
    for (int k = 0; k < 50; ++k) {
        renderer::advance_to_frame(state, inputs, k);
        state.pose.hand_left.y -= k;
        state.pose.hand_right.x += k;
        cv::Mat canvas = renderer::make_canvas();
        renderer::draw_figure(canvas, state.pose);
        frames.push_back(canvas);
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine cl("feltra_encode_only", "FILE",
                         "Encodes as many MJPG frames as feltra renders into FILE, and nothing else.");
    cl.positionals(1);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().empty()) return cl.usage_failure("needs FILE");
    const std::vector<cv::Mat> frames = prepared_frames();
    cv::VideoWriter writer(cl.positional_args()[0], cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                           renderer::frames_per_second, frames.front().size(), true);
    if (!writer.isOpened()) {
        std::cerr << "feltra_encode_only: cannot open the writer\n";
        return base::exit_failure;
    }
    for (int k = 0; k < renderer::frame_count; ++k) writer.write(frames[k % frames.size()]);
    writer.release();
    return base::exit_success;
}
