#pragma once
// One frequency band for all audio of a run. Cepstra of one word made from
// filter banks that span different bands (half of 8 kHz, half of 16 kHz)
// differ more than those of two words made alike, so every audio file of a
// run is analysed from 0 Hz to half the lowest sample rate among them, with a
// warning naming the files when their rates differ. A run whose audio shares
// one rate is analysed as it always was. HTK parameter files are taken as
// they are; a template whose frame period differs from the speech's earns a
// warning.
#include "spotter/feature_input.h"
#include "spotter/vocabulary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spotter {

struct run_rates {
    const vocabulary* vocab;
    std::vector<std::optional<int>> templates;  // each template's sample rate; nullopt: not audio

    // Half the lowest template rate, +inf when no template is audio: the
    // band for the speech, which is read first.
    double band_top() const;
    // The band for the templates once the speech is read: half the lowest
    // rate of all. Warns when the rates differ.
    double with_speech(const std::string& speech, const loaded_features& input, std::vector<std::string>* warnings) const;
};

run_rates probe_template_rates(const vocabulary& vocab);

// Frames further apart than this, relative to the speech's, are a different
// frame period; rounding a 10 ms shift to whole samples at 11025 or 22050 Hz
// changes it by less than 0.3 %.
constexpr double frame_period_tolerance = 0.01;

// Warns, naming them, about templates whose frames lie further apart or
// closer together than the speech's (`speech_period`, 100 ns units): an HTK
// file's sampPeriod, audio's true frame shift.
void check_template_periods(const vocabulary& vocab, const std::vector<feature_seq>& templates,
                            std::uint64_t speech_period, std::vector<std::string>* warnings);

}  // namespace spotter
