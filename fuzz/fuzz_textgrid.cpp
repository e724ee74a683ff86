// TextGrid readers, then the way quorral uses their result: the one-tier
// reader of the fixed files, every tier, a tier by name; merge two tiers and
// write the label file, whole and cut to a window, and a tier back as a
// TextGrid that must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "labels/annotation.h"
#include "labels/label_textgrid.h"
#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"
#include "labels/tier_merge.h"

namespace {

void merge_and_write(const std::vector<labels::Segment>& segments) {
    const auto merged = labels::merge_tiers(segments, segments);
    for (const labels::Segment& s : merged)
        if (s.end < s.start) std::abort();  // a record must never end before it starts
    std::string out;
    labels::write_labels(out, merged);
    if (!segments.empty())
        labels::write_labels_in_window(out, merged, segments.front().start, segments.back().end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        merge_and_write(labels::read_textgrid(bytes, "fuzz.TextGrid"));
    } catch (const std::runtime_error&) {
        // Refused with a message: what a bad file should get.
    }
    try {
        for (const labels::TextGridTier& tier : labels::read_textgrid_tiers(bytes, "fuzz.TextGrid"))
            if (tier.is_interval) {
                const auto segments = labels::read_annotation(bytes, {"fuzz.TextGrid", tier.name});
                merge_and_write(segments);
                std::size_t left_out = 0;
                const auto intervals = labels::intervals_of_labels(segments, "fuzz", left_out);
                const std::string back = labels::textgrid_text(tier.name, intervals);
                labels::read_textgrid_tiers(back, "back.TextGrid");  // must not throw
            }
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).starts_with("back.TextGrid")) std::abort();
    }
    return 0;
}
