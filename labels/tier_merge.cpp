#include "labels/tier_merge.h"

#include <cstddef>

namespace labels {

std::vector<Segment> merge_tiers(const std::vector<Segment>& fill, const std::vector<Segment>& base) {
    std::vector<Segment> merged;
    auto emit = [&merged](double end, const std::string& label) {
        const double start = merged.empty() ? 0.0 : merged.back().end;
        merged.push_back({start, end, label});
    };

    std::size_t f = 0;
    for (std::size_t b = 0; b < base.size();) {
        const Segment& garbage = base[b];
        for (; f < fill.size() && garbage.end > fill[f].end; ++f) emit(fill[f].end, fill[f].label);
        emit(garbage.end, "garbage");
        ++b;
        if (b < base.size()) {
            emit(base[b].end, base[b].label);
            ++b;
        }
    }
    return merged;
}

}  // namespace labels
