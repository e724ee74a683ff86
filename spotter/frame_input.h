#pragma once
// korvid's inputs as frame sequences of any kind: HTK parameter files and
// audio as before, and besides them text frames (lumeo's feature files, CSV)
// and HTK files of any vector size (USER). Without frame options every HTK
// file and audio is read exactly as read_feature_file reads it; text is
// told apart by its content.
#include "spotter/feature_input.h"
#include "spotter/frame_columns.h"

#include <limits>
#include <string>
#include <vector>

namespace spotter {

struct frame_options {
    column_list columns;  // the values matched; empty: the first 12 (or all of narrower frames)
    bool lumeo = false;   // text inputs are lumeo's feature files: 8 values a frame, 25 a second

    bool given() const { return !columns.empty() || lumeo; }
};

struct loaded_frames {
    loaded_features features;
    bool text = false;
    int width = 0;  // values a frame in the file
    // The frame period the format states (100 ns units): the header's for
    // HTK and audio, 400000 for lumeo's files, 0 for other text.
    std::int64_t stated_period = 0;
};

// Errors throw base::file_error naming the file; text errors name the line.
loaded_frames read_frames(const std::string& path, const frame_options& options,
                          std::vector<std::string>* warnings = nullptr,
                          double band_top = std::numeric_limits<double>::infinity());

}  // namespace spotter
