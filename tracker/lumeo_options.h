#pragma once
// Command line of lumeo.
#include "tracker/lumeo_state.h"  // tracking_options
#include "tracker/real_footage_options.h"

#include "ui/operator.h"

#include <optional>
#include <string>

namespace tracker {

struct lumeo_options {
    std::string folder = "videos/";  // holds list.txt and the videos
    std::string skin_model_file = "statistics.bin";
    ui::operator_options operator_options;
    tracking_options tracking;
    bool no_record = false;
    std::string skin_model_out;  // --make-skin-model: measure a model instead of tracking
    std::string samples_file;    // --samples: its rectangles of skin
    real_footage_options real_footage;  // --blobs, --reference-tracks and theirs
};

// Fills `opts` from the command line. A value means the program ends now
// with that status: after --help or --version, or a usage error, whose
// message has been printed.
std::optional<int> parse_lumeo_options(int argc, const char* const* argv, lumeo_options& opts);

}  // namespace tracker
