#pragma once
#include <string>
#include <vector>

#include "labels/segment.h"

namespace labels {

// Appends a whole label file: header, one "%.0f %.0f %s" line per record, ".".
void write_labels(std::string& out, const std::vector<Segment>& records);

// Appends a label file with the run of records inside the window (bounds in
// 100 ns units): records that start before `window_start` are passed over,
// then records are written up to the first one that ends after `window_end`.
// Times stay as they are, not shifted to the window.
void write_labels_in_window(std::string& out, const std::vector<Segment>& records,
                            double window_start, double window_end);

}  // namespace labels
