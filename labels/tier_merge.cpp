#include "labels/tier_merge.h"

namespace labels {
namespace {

constexpr const char* garbage = "garbage";

class Merge {
public:
    explicit Merge(const std::vector<Segment>& fill) : fill_(fill) {}

    // The fill intervals that end strictly before the garbage interval ends,
    // then a filler up to its end.
    void fill_garbage(const Segment& interval) {
        for (; f_ < fill_.size() && interval.end > fill_[f_].end; ++f_) emit(fill_[f_].end, fill_[f_].label);
        emit(interval.end, garbage);
    }
    void take(const Segment& interval) { emit(interval.end, interval.label); }
    std::vector<Segment> records() && { return std::move(merged_); }

private:
    // Each record starts where the one before it ends; one that would end
    // before that is clipped away.
    void emit(double end, const std::string& label) {
        const double start = merged_.empty() ? 0.0 : merged_.back().end;
        if (end < start) return;
        merged_.push_back({start, end, label});
    }

    const std::vector<Segment>& fill_;
    std::size_t f_ = 0;
    std::vector<Segment> merged_;
};

}  // namespace

std::optional<PatternBreak> pattern_break(const std::vector<Segment>& base) {
    for (std::size_t b = 0; b < base.size(); b += 2)
        if (base[b].label != garbage)
            return PatternBreak{b, "a labelled interval stands where a garbage interval should be"};
    if (base.size() % 2 == 0 && !base.empty())
        return PatternBreak{base.size() - 1, "the tier ends with it, not with a garbage interval"};
    return std::nullopt;
}

std::vector<Segment> merge_tiers(const std::vector<Segment>& fill, const std::vector<Segment>& base) {
    Merge merge(fill);
    if (pattern_break(base)) {
        for (const Segment& interval : base) {
            if (interval.label == garbage) merge.fill_garbage(interval);
            else merge.take(interval);
        }
    } else {
        for (std::size_t b = 0; b < base.size(); b += 2) {
            merge.fill_garbage(base[b]);
            if (b + 1 < base.size()) merge.take(base[b + 1]);
        }
    }
    return std::move(merge).records();
}

}  // namespace labels
