#pragma once
// Writing the result file, and the checks that keep it from replacing an input.
#include "spotter/command_detector.h"

#include <string>
#include <vector>

namespace spotter {

// Refuses (base::file_error naming the file) a result path that names the
// speech file or one of the templates, through links too, and an existing
// result that reads as an HTK parameter file: the user has most likely given
// the arguments the wrong way round. "-" (standard output) passes.
void check_result_target(const std::string& result, const std::string& speech,
                         const std::vector<std::string>& templates);

// A file korvid reads or writes, with what it is: "the vocabulary", "result file".
struct named_file {
    std::string role;
    std::string path;
};

// The same checks for the other outputs (score file, label files, sweep):
// refused when it is one of the inputs, another output, or an existing HTK
// parameter file. "-" passes.
void check_output_target(const named_file& output, const std::vector<named_file>& inputs,
                         const std::vector<named_file>& earlier_outputs);

// Writes one line per detection through the toolkit's output policy: a
// regular file is replaced only by a complete new one, so a failed run leaves
// an existing result as it was; a FIFO or a device is written in place.
// Throws base::file_error naming the file.
void write_result_file(const std::string& path, const std::vector<detection>& detections);

}  // namespace spotter
