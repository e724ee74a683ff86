#pragma once
#include <string>
#include <string_view>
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

// The label lines alone, whole or cut to a window as above.
void append_records(std::string& out, const std::vector<Segment>& records);
void append_records_in_window(std::string& out, const std::vector<Segment>& records, double window_start,
                              double window_end);

// One list of a corpus MLF: the pattern line "*/NAME.lab", as HTK's tools
// find a recording's labels with -I, then `lines` (label lines), then ".".
// Every list but the last ends with a line break; the caller writes the
// "#!MLF!#" line first.
void append_named_list(std::string& out, std::string_view name, std::string_view lines, bool last);

}  // namespace labels
