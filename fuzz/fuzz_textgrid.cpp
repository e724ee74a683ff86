// TextGrid reader, then the way quorral uses its result: merge two tiers and
// write the label file, whole and cut to a window.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/tier_merge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto segments = labels::read_textgrid(bytes, "fuzz.TextGrid");
        const auto merged = labels::merge_tiers(segments, segments);
        std::string out;
        labels::write_labels(out, merged);
        if (!segments.empty())
            labels::write_labels_in_window(out, merged, segments.front().start, segments.back().end);
    } catch (const std::runtime_error&) {
        // Refused with a message: what a bad file should get.
    }
    return 0;
}
