#pragma once
// korvid's inputs (speech and templates) are HTK parameter files or audio,
// told apart by their content, never by their names: a file that the HTK
// reader takes is read as it always was, anything else that libsndfile can
// read goes through the cepstral front end.
#include "spotter/audio_input.h"
#include "spotter/htk_file.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace spotter {

struct loaded_features {
    feature_seq seq;
    std::optional<audio_format> audio;  // set when the file was audio
};

// "-" reads standard input. Errors throw base::file_error (htk_error)
// naming the file: an HTK file is refused with the HTK reader's reason, a
// file with an audio signature with libsndfile's. Audio is analysed on the
// band from 0 Hz to `band_top` or half its rate, whichever is lower.
// Warnings: an HTK file whose values are not all numbers (the first such
// frame), audio shorter than its header promises.
loaded_features read_feature_file(const std::string& path, std::vector<std::string>* warnings = nullptr,
                                  double band_top = std::numeric_limits<double>::infinity());

// The sample rate of a file that korvid would read as audio; nullopt for an
// HTK parameter file, standard input, or a file that is neither (its reading
// says why). Errors opening the file are left to its reading too.
std::optional<int> audio_file_rate(const std::string& path);

}  // namespace spotter
