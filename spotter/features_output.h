#pragma once
// korvid --features AUDIO OUT: the front end's frames of an audio file as an
// HTK parameter file (MFCC, sampSize 48, sampPeriod the true frame shift),
// written through the toolkit's output policy.
#include "spotter/audio_input.h"

#include <string>

namespace spotter {

// The HTK parameter file of frames made from audio: sampPeriod is the
// frames' own samp_period.
std::string features_bytes(const feature_seq& frames);

// Reads `audio_path` (audio, not an HTK parameter file) and writes its frames
// to `out` ("-": standard output). Refuses, naming the file, an output that is
// the input or an existing audio file; throws base::file_error.
void write_features_file(const std::string& audio_path, const std::string& out);

}  // namespace spotter
