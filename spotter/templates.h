#pragma once
// The six command templates, loaded under their fixed names.
#include "spotter/frame_input.h"
#include "spotter/htk_file.h"
#include "spotter/vocabulary.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace spotter {

inline constexpr std::array<const char*, 6> template_files{
    "left_real.mfc", "left_real2.mfc", "right_real.mfc", "right_real2.mfc", "straight_real.mfc", "straight_real2.mfc",
};

// The matcher's seed reads the first three frames of a template.
constexpr int min_template_frames = 3;

// Where the templates are: in `dir`, or the working directory when it is empty.
std::vector<std::string> template_paths(const std::string& dir);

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
