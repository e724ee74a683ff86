#pragma once
#include <istream>
#include <string>
#include <vector>

namespace renderer {

// Start times of a label list: skips two header words, then reads
// (start, end, label) triples until a start that is not a number or the end.
std::vector<double> scan_label_starts(std::istream& in, const std::string& name);

}  // namespace renderer
