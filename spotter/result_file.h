#pragma once
// Writing the result file.
#include "spotter/command_detector.h"

#include <string>
#include <vector>

// Writes one line per detection. The text goes to a temporary file beside
// `path` that replaces it only once complete, so a failed run leaves an
// existing result as it was. Throws std::runtime_error naming the file.
void write_result_file(const std::string& path, const std::vector<detection>& detections);
