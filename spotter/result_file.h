#pragma once
// Writing the result file.
#include "spotter/command_detector.h"

#include <stdexcept>
#include <string>
#include <vector>

struct result_file_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes one line per detection. The text goes to a temporary file beside
// `path` that replaces it only once complete, so a failed run leaves an
// existing result as it was.
void write_result_file(const std::string& path, const std::vector<detection>& detections);
