#pragma once
// The lines of a feature file and of its CSV.
#include "tracker/lumeo_state.h"

#include <string>
#include <vector>

namespace tracker {

// The feature file (and CSV) of the accepted lines.
std::string format_feature_line(const feature_line& line);
std::string format_csv(const std::vector<feature_line>& lines, double fps);

}  // namespace tracker
