// korvid's reference reader: label files and TextGrids of any number of
// interval tiers. Any bytes give labelled intervals or an error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "spotter/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        for (const labels::Segment& s : spotter::read_reference(bytes, "ref.TextGrid"))
            if (s.label.empty()) std::abort();
    } catch (const std::exception& e) {
        if (std::string_view(e.what()).find("ref.TextGrid") == std::string_view::npos) std::abort();
    }
    return 0;
}
