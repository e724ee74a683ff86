#pragma once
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
// it ends, the first at 0. Ends for any input, including a base tier outside
// that pattern.
std::vector<Segment> merge_tiers(const std::vector<Segment>& fill, const std::vector<Segment>& base);

}  // namespace labels
