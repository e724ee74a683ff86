#pragma once
// Loading the command templates: the six of the default words under their
// fixed names, or those a vocabulary lists.
#include "spotter/frame_input.h"
#include "spotter/htk_file.h"
#include "spotter/vocabulary.h"

#include <limits>
#include <string>
#include <vector>

namespace spotter {

// The matcher's seed reads the first three frames of a template.
constexpr int min_template_frames = 3;

// Loads the templates in index order from `dir` (empty: the working
// directory); throws htk_error for a template that cannot be read or is too short.
std::vector<feature_seq> load_templates(const std::string& dir, std::vector<std::string>* warnings);

// Loads the vocabulary's templates in its order, audio on the band up to
// `band_top` Hz; errors name the template and, for a vocabulary file, the
// line that first lists it.
// Text frames are read too, and `frames` chooses the values matched.
std::vector<feature_seq> load_templates(const vocabulary& vocab, std::vector<std::string>* warnings,
                                        double band_top = std::numeric_limits<double>::infinity(),
                                        const frame_options& frames = {});

// Refuses (base::file_error) a run of the default words when none of their
// six templates is in `dir` (empty: the working directory), saying what
// korvid looks for there and pointing at --vocabulary. `speech` is the
// speech file, named too when it is missing as well.
void refuse_absent_templates(const std::string& dir, const std::string& speech);

// The frame count of each template.
std::vector<int> frame_counts(const std::vector<feature_seq>& templates);

}  // namespace spotter
