#pragma once
// Writing the result file, and the check that keeps it from replacing speech.
#include "spotter/command_detector.h"

#include "base/output_set.h"

#include <string>
#include <vector>

namespace spotter {

// Refuses (base::file_error naming the file) an existing output that reads
// as an HTK parameter file or as audio: most likely an input named in the
// wrong place. For the positional result the message asks whether the
// arguments were swapped. "-" (standard output) passes. Whether an output is
// one of the inputs is base::refuse_overlaps's to say.
void refuse_speech_as_output(const std::string& role, const std::string& path, bool positional_result);

// One line per detection, as an output of the run's set (written through
// the toolkit's output policy when the set is committed: a regular file is
// replaced only by a complete new one, a FIFO or a device written in place).
// Throws base::file_error naming the file.
void write_result_file(base::OutputSet& outputs, const std::string& path, const std::vector<detection>& detections);

}  // namespace spotter
