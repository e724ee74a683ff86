/*
 * Builds one label sequence from two tiers in a single forward pass. pattern_break decides whether
 * base intervals are told apart by position or by label; either way they go through Merge, whose
 * emit keeps the records contiguous. Losses are worked out at the end, from the start each copied
 * fill interval was given.
 */
#include "labels/tier_merge.h"

#include <optional>

namespace labels {
namespace {

constexpr const char* garbage = "garbage";

class Merge {
public:
    explicit Merge(const std::vector<Segment>& fill) : fill_(fill), kept_start_(fill.size()) {}

    // The fill intervals that end strictly before the garbage interval ends,
    // then a filler up to its end.
    void fill_garbage(const Segment& interval) {
        // f_ carries over between garbage intervals and moves on even when emit clips, so a fill
        // interval is tried at most once. With fill a 0-5, b 5-12, c 12-18 and base garbage 0-10,
        // word 10-15, garbage 15-20, b is clipped because 12 is before 15, and c becomes 15-18,
        // cut at 15.
        for (; f_ < fill_.size() && interval.end > fill_[f_].end; ++f_)
            if (emit(fill_[f_].end, fill_[f_].label)) kept_start_[f_] = merged_.back().start;
        emit(interval.end, garbage);
    }
    void take(const Segment& interval) { emit(interval.end, interval.label); }

    Merged result() && {
        Merged out{std::move(merged_), {}};
        for (std::size_t i = 0; i < fill_.size(); ++i) {
            if (fill_[i].label == garbage) continue;
            if (!kept_start_[i]) out.losses.push_back({i, true, 0});
            else if (*kept_start_[i] - fill_[i].start >= 1) out.losses.push_back({i, false, *kept_start_[i]});
        }
        return out;
    }

private:
    // Each record starts where the one before it ends; one that would end
    // before that is clipped away (false).
    bool emit(double end, const std::string& label) {
        const double start = merged_.empty() ? 0.0 : merged_.back().end;
        // An end equal to the start passes and gives a record of zero length.
        if (end < start) return false;
        merged_.push_back({start, end, label});
        return true;
    }

    // Held by reference, so the fill tier must outlive the Merge.
    const std::vector<Segment>& fill_;
    std::size_t f_ = 0;
    std::vector<Segment> merged_;
    std::vector<std::optional<double>> kept_start_;  // per fill interval, once copied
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

Merged merge_tiers_with_losses(const std::vector<Segment>& fill, const std::vector<Segment>& base) {
    Merge merge(fill);
    // The branches differ for a garbage label at an odd position: by position it is copied whole,
    // by label it is filled.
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
    return std::move(merge).result();
}

std::vector<Segment> merge_tiers(const std::vector<Segment>& fill, const std::vector<Segment>& base) {
    return merge_tiers_with_losses(fill, base).records;
}

}  // namespace labels
