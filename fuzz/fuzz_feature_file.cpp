// lumeo's feature file as feltra reads it for a session, then the session's
// mapping with one label over most of its frames, and the first frames of
// the replay drawn, where the offsets move the hands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "renderer/animation.h"
#include "renderer/feature_file.h"
#include "renderer/figure.h"
#include "renderer/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        renderer::session s;
        s.features = renderer::read_features(std::string_view(reinterpret_cast<const char*>(data), size), "take.txt");
        const double frames = static_cast<double>(std::min<std::size_t>(s.features.size(), 40));
        s.gestures = {{1 * 400000.0, frames * 400000.0, "WAVE"}};
        std::ostringstream warnings;
        const renderer::session_animation built = renderer::session_inputs(s, warnings);

        static cv::Mat canvas = renderer::make_canvas();
        renderer::animation_state state;
        for (int k = 0; k < 8; ++k) {
            renderer::advance_to_frame(state, built.inputs, k);
            renderer::draw_figure(canvas, state.pose);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
