#pragma once
// Label lists back to Praat: the intervals of a TextGrid tier.
#include <cstddef>
#include <string>
#include <vector>

#include "labels/segment.h"
#include "labels/textgrid.h"

namespace labels {

// The labels as the intervals of one interval tier, times in seconds, from
// 0 to the end of the last label; gaps (before the first label too) become
// empty intervals. A label of no length cannot stand in a TextGrid: it is
// left out and counted in `left_out`. Throws format_error naming `name` and
// the label for labels that overlap the one before, and for a list without
// labels (a tier needs at least one interval).
std::vector<TextGridInterval> intervals_of_labels(const std::vector<Segment>& labels, const std::string& name,
                                                  std::size_t& left_out);

}  // namespace labels
