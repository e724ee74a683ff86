// The tracker's video list, and the feature file path made from each entry.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "video_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        for (const std::string& entry : tracker::read_video_list(in, "list.txt"))
            tracker::feature_path("videos", entry);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
