// The renderer's reading of recognition output: the first label list of a
// label file, read line by line; start times become frame numbers, label
// texts are kept for captions.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "renderer/recognition_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::ostringstream warnings;
        const auto labels = renderer::read_labels(text, "recout_short", warnings);
        for (const renderer::recognised_label& label : labels)
            if (label.text.empty()) __builtin_trap();  // a label line always has its label
        const auto frames = renderer::start_frames_of(labels, "recout_short");
        std::ostringstream out;
        renderer::write_start_frames(out, frames);
    } catch (const std::runtime_error&) {
        // Refused with a message: what a bad file should get.
    }
    return 0;
}
