#pragma once
// One listed video, tracked from start to end.
#include "tracker/lumeo_state.h"

#include <string>

namespace tracker {

// One list entry from opening its video to the end-of-video key. A video
// that is missing, not a regular file, unreadable or not decodable, or whose
// feature file cannot be created, is reported on stderr and added to
// state.skipped; what is not a regular file is never opened.
void run_video(lumeo_state& state, const std::string& entry);

}  // namespace tracker
