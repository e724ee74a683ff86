#pragma once
// The options of the assisted mode for real footage: the blob finder, its
// face cascade, and the simulated annotator that measures it.
#include "tracker/lumeo_state.h"

#include "base/command_line.h"
#include "base/file_roles.h"

#include <optional>
#include <string>

namespace tracker {

struct real_footage_options {
    bool blobs = false;
    std::string face_cascade;  // empty: Debian's opencv-data cascade
    std::string reference_file;
    int correct_beyond = -1;   // video pixels; -1 not given
};

void declare_real_footage_options(base::CommandLine& command_line, real_footage_options& options);

// A usage problem with the options as given, or nothing.
std::optional<std::string> real_footage_usage_problem(const real_footage_options& options, bool assist);

// Reads the reference tracks and the face cascade into the state and
// declares the reference file as an input. Throws base::file_error.
void apply_real_footage_options(const real_footage_options& options, lumeo_state& state, base::file_roles& files);

}  // namespace tracker
