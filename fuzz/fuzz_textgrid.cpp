// TextGrid readers, then the way quorral uses their result: the one-tier
// reader of the fixed files, every tier, a tier by name; merge two tiers and
// write the label file, whole and cut to a window, with the report of what
// the merge cut or dropped, and a tier back as a TextGrid that must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "labels/annotation.h"
#include "labels/label_textgrid.h"
#include "labels/merge_report.h"
#include "labels/mlf_writer.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"
#include "labels/tier_merge.h"

namespace {

void merge_and_write(const std::vector<labels::Segment>& fill, const std::vector<labels::Segment>& base) {
    const labels::Merged merged = labels::merge_tiers_with_losses(fill, base);
    for (const labels::Segment& s : merged.records)
        if (s.end < s.start) std::abort();  // a record must never end before it starts
    for (const labels::FillLoss& loss : merged.losses)
        if (loss.index >= fill.size()) std::abort();
    if (labels::fill_loss_report(fill, merged, "fill", "quorral: ").empty() != merged.losses.empty()) std::abort();
    std::string out;
    labels::write_labels(out, merged.records);
    if (!base.empty())
        labels::write_labels_in_window(out, merged.records, base.front().start, base.back().end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto segments = labels::read_textgrid(bytes, "fuzz.TextGrid");
        merge_and_write(segments, segments);
    } catch (const std::runtime_error&) {
        // Refused with a message: what a bad file should get.
    }
    try {
        std::vector<labels::Segment> previous;
        for (const labels::TextGridTier& tier : labels::read_textgrid_tiers(bytes, "fuzz.TextGrid"))
            if (tier.is_interval) {
                const auto segments = labels::read_annotation(bytes, {"fuzz.TextGrid", tier.name});
                merge_and_write(segments, segments);
                merge_and_write(segments, previous);  // two tiers whose boundaries need not line up
                previous = segments;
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
