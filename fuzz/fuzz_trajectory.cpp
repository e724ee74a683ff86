// A trajectory file, then its replay from frame 0 with the figure drawn on
// the first frames, where the offsets move the hands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "renderer/animation.h"
#include "renderer/figure.h"
#include "renderer/trajectories.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        renderer::animation_inputs inputs;
        inputs.trajectories.push_back(renderer::read_trajectory(in, "0.dat"));
        inputs.start_frames.push_back(0);
        std::ostringstream rows;
        renderer::print_left_hand_rows(rows, inputs.trajectories.front());

        static cv::Mat canvas = renderer::make_canvas();
        renderer::animation_state state;
        const int frames = std::min(renderer::frame_count, inputs.trajectories.front().rows() + 1);
        for (int k = 0; k < frames; ++k) {
            renderer::advance_to_frame(state, inputs, k);
            if (k < 4) renderer::draw_figure(canvas, state.pose);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
