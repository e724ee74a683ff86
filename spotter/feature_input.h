#pragma once
// korvid's inputs (speech and templates) are HTK parameter files or audio,
// told apart by their content, never by their names: a file that the HTK
// reader takes is read as it always was, anything else that libsndfile can
// read goes through the cepstral front end.
#include "spotter/audio_input.h"
#include "spotter/htk_file.h"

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
// file with an audio signature with libsndfile's.
loaded_features read_feature_file(const std::string& path, std::vector<std::string>* warnings = nullptr);

}  // namespace spotter
