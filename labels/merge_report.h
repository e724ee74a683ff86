#pragma once
// What quorral says on stderr about the fill intervals that a merge cut or
// dropped, so that overlapping annotations never lose labels unseen.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"
#include "labels/tier_merge.h"

namespace labels {

// Empty without losses; else lines, each ending in a line break:
//   PREFIXwarning: N fill intervals cut or dropped      ("1 fill interval")
//   PREFIX  FILL, interval I (LABEL, A-B s): dropped: A-B s lies under L1 A1-B1 s, L2 A2-B2 s
//   PREFIX  FILL, interval I (LABEL, A-B s): cut to C-B s: A-C s lies under L1 A1-B1 s
//   PREFIX  ... and N more
// for the first `shown` losses; times in seconds, what lies there now taken
// from the merged records (or "past the end of the base tier"). `prefix` is
// "quorral: ", or "quorral: RECORDING: " for one recording of a corpus.
std::string fill_loss_report(const std::vector<Segment>& fill, const Merged& merged, std::string_view fill_name,
                             std::string_view prefix, std::size_t shown = 10);

}  // namespace labels
