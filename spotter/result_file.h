#pragma once
// Writing the result file, and the check that keeps it from replacing speech.
#include "spotter/command_detector.h"

#include <string>
#include <vector>

namespace spotter {

// Refuses (base::file_error naming the file) an existing output that reads
// as an HTK parameter file or as audio: most likely an input named in the
// wrong place. For the positional result the message asks whether the
// arguments were swapped. "-" (standard output) passes. Whether an output is
// one of the inputs is base::refuse_overlaps's to say.
void refuse_speech_as_output(const std::string& role, const std::string& path, bool positional_result);

// Writes one line per detection through the toolkit's output policy: a
// regular file is replaced only by a complete new one, so a failed run leaves
// an existing result as it was; a FIFO or a device is written in place.
// Throws base::file_error naming the file.
void write_result_file(const std::string& path, const std::vector<detection>& detections);

}  // namespace spotter
