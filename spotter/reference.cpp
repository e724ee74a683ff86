/*
 * Reads the labelled intervals of a reference, from bytes or from a path, and tells which
 * vocabulary words they lack. The path version loads the whole file and passes the path on as the
 * name, so both forms go through the same reader.
 */
#include "spotter/reference.h"

#include "base/input_file.h"
#include "labels/annotation.h"

#include <algorithm>

namespace spotter {

std::vector<labels::Segment> read_reference(std::string_view bytes, const std::string& name,
                                            const reference_choice& choice) {
    return labels::read_annotation(bytes, {name, choice.tier},
                                   {.meeting = false,
                                    .every_tier_else = "--reference-tier",
                                    .speech = choice.speech,
                                    .warnings = choice.warnings});
}

std::vector<labels::Segment> read_reference_file(const std::string& path, const reference_choice& choice) {
    return read_reference(base::read_whole_file(path), path, choice);
}

std::vector<std::string> words_absent_from(const std::vector<labels::Segment>& reference, const vocabulary& vocab) {
    std::vector<std::string> absent;
    // Each word is searched for in all intervals, so an empty reference makes every word absent,
    // and a word listed twice is returned twice.
    for (const vocabulary_word& w : vocab.words)
        if (std::none_of(reference.begin(), reference.end(),
                         [&](const labels::Segment& s) { return s.label == w.word; }))
            absent.push_back(w.word);
    return absent;
}

}  // namespace spotter
