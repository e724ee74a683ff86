#pragma once
// Reading the reference of an evaluation: where the words are spoken.
#include "labels/segment.h"

#include <string>
#include <string_view>
#include <vector>

namespace spotter {

// The labelled intervals of an HTK label file (an MLF with one list, or a
// plain label file) or of a Praat TextGrid in the long text form (every
// interval tier; its empty intervals read as "garbage"). Times in 100 ns
// units. Errors name the file and the reason.
std::vector<labels::Segment> read_reference(std::string_view bytes, const std::string& name);
std::vector<labels::Segment> read_reference_file(const std::string& path);

}  // namespace spotter
