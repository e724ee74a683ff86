#pragma once
// Reading the reference of an evaluation: where the words are spoken.
#include "labels/segment.h"
#include "spotter/vocabulary.h"

#include <string>
#include <string_view>
#include <vector>

namespace spotter {

// Which part of a reference file holds the speech file's labels.
struct reference_choice {
    std::string tier;    // a TextGrid's tier by name; empty: every interval tier
    std::string speech;  // the speech file, whose name picks a list of an MLF; "-" or empty: none
    std::vector<std::string>* warnings = nullptr;  // where a doubtful choice is told; none: not told
};

// The labelled intervals of an HTK label file or of a Praat TextGrid, as
// labels::read_annotation reads them with times as written: a TextGrid's tier
// named by choice.tier, else every tier (all interval tiers); an MLF's list
// picked by the speech file's path, a lone list for another recording told in
// choice.warnings ("*/full.lab", a list of no recording, excepted).
// Errors name the file and the reason.
std::vector<labels::Segment> read_reference(std::string_view bytes, const std::string& name,
                                            const reference_choice& choice = {});
std::vector<labels::Segment> read_reference_file(const std::string& path, const reference_choice& choice = {});

// The words of the vocabulary that no reference interval is labelled with
// (labels compare exactly, letter case included), in vocabulary order.
std::vector<std::string> words_absent_from(const std::vector<labels::Segment>& reference, const vocabulary& vocab);

}  // namespace spotter
