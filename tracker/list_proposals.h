#pragma once
// The proposals file of every entry of a list, read before any video runs.
#include "tracker/lumeo_state.h"

#include "base/file_roles.h"

#include <string>
#include <vector>

namespace tracker {

// Reads state.options.proposals for every entry into state.proposals and
// declares each file as an input. Nothing without --proposals. Throws
// base::file_error for a file that cannot be read, naming it and the line,
// and for a FILE without "{}" given for a list of more than one video.
void read_list_proposals(lumeo_state& state, base::file_roles& files, const std::vector<std::string>& entries);

// Points state.video_proposals at the entry's proposals (none without
// --proposals) and notes their file in the journal.
void begin_video_proposals(lumeo_state& state, const std::string& entry);

// The position proposed from a file for a hand of the tracked frame, in
// pixels of the work image; none where the file has none.
std::optional<cv::Point> file_proposal(const lumeo_state& state, int frame, bool left);

}  // namespace tracker
