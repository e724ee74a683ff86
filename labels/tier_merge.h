#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "labels/segment.h"

namespace labels {

// Fills the garbage intervals of the base tier with the fill tier.
//
// The base tier is expected to alternate garbage intervals (even positions,
// from 0) with the intervals between them, beginning and ending with garbage.
// Inside each garbage interval the fill intervals that end strictly before it
// ends are copied, and the rest of it becomes one "garbage" filler; each
// interval at an odd position is copied whatever its label. Only ends and
// labels are taken from the tiers: every record starts where the one before
// it ends, the first at 0.
//
// Records follow one another in time: an interval that would end before the
// record before it ends (a fill interval lying inside a labelled base
// interval, a phone inside its word) is clipped away, never written as a
// record that ends before it starts. Records of zero length that the steps
// above make are kept; clipping makes none.
//
// A base tier outside that pattern is merged by label instead: every
// interval labelled "garbage" is filled as above, every other interval taken
// over as it stands.
std::vector<Segment> merge_tiers(const std::vector<Segment>& fill, const std::vector<Segment>& base);

// A labelled fill interval (any label but "garbage") that the merge did not
// copy whole: dropped (no record of it; the merged list has other labels, or
// nothing, where it was), or cut (its record starts later than it does, at
// `kept_start`, and keeps its end). A label list holds one sequence, so
// annotations that overlap lose this much; losing part of a garbage interval
// loses nothing.
struct FillLoss {
    std::size_t index = 0;  // in the fill tier
    bool dropped = false;
    double kept_start = 0;  // 100 ns units; when cut

    friend bool operator==(const FillLoss&, const FillLoss&) = default;
};

struct Merged {
    std::vector<Segment> records;
    std::vector<FillLoss> losses;  // in fill tier order
};

// merge_tiers, and what it cut or dropped of the fill tier. A record that
// starts less than one unit after its interval counts as whole.
Merged merge_tiers_with_losses(const std::vector<Segment>& fill, const std::vector<Segment>& base);

// Where a base tier leaves the alternating pattern: the index of the first
// interval that breaks it (a labelled interval at an even position, or the
// last one when the tier does not end with garbage), and why. nullopt for a
// tier in the pattern, an empty one among them.
struct PatternBreak {
    std::size_t index;
    std::string reason;
};
std::optional<PatternBreak> pattern_break(const std::vector<Segment>& base);

}  // namespace labels
