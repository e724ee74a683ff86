// The renderer's reading of recognition output: header words, then
// (start, end, label) triples read as words; start times become frame numbers.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "recognition_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(text);
        const auto frames = renderer::read_start_frames(in, "recout_short");
        std::ostringstream out;
        renderer::write_start_frames(out, frames);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
