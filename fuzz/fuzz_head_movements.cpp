// "head_mov_time.dat", then the head-movement rules over the whole animation.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "renderer/animation.h"
#include "renderer/head_movements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // A runtime_error is a refusal and ends the run quietly; anything else thrown leaves the
    // function and counts as a finding.
    try {
        renderer::animation_inputs inputs;
        inputs.head_movements = renderer::read_head_movements(in, "head_mov_time.dat");
        renderer::animation_state state;
        // One state is carried through the loop, so frames are advanced in order from 0.
        for (int k = 0; k < renderer::frame_count; ++k) renderer::advance_to_frame(state, inputs, k);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
