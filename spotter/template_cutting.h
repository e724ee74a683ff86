#pragma once
// Templates cut from an annotated session: one HTK parameter file (kind
// USER, one 4-byte value a chosen column, the session's frame period) per
// labelled interval, and a vocabulary file naming them, one word a line in
// the order the labels first appear, without thresholds (for a sweep to
// find). Files are named LABEL_N.htk (N counting that label's intervals from
// 1) when the label is made of letters, digits, '_', '-' and '.' only and
// does not start with '.', else template_N.htk counted over all intervals:
// a label never chooses where a file goes.
#include "labels/drop_set.h"
#include "labels/segment.h"
#include "spotter/htk_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

struct cut_template {
    std::string file;  // name inside the folder
    std::string label;
    std::string bytes;  // the HTK parameter file
};

struct cut_result {
    std::vector<cut_template> templates;
    std::string vocabulary;  // the vocabulary file's text
    std::vector<std::string> notes;  // intervals left out, and why
};

// `columns` values of each frame of `session` are written. Intervals whose
// label the drop set holds are left out, and so are intervals of fewer than
// 3 frames or reaching beyond the session (with a note). Throws
// base::file_error naming `annotation_name` for a label that cannot be a
// vocabulary word (one starting with '#').
cut_result cut_templates(const feature_seq& session, int columns, std::uint64_t frame_period,
                         const std::vector<labels::Segment>& segments, const labels::DropSet& drop,
                         const std::string& annotation_name);

}  // namespace spotter
