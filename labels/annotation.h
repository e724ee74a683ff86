#pragma once
// The one way the tools take an annotation from the command line: a TextGrid
// tier chosen by name ("FILE:TIER"), or an HTK label file or MLF with one list.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"

namespace labels {

// "FILE[:TIER]": the whole argument when it names an existing file, else
// split after the longest prefix that names one (a tier name may hold
// colons: "take1.TextGrid:spk:A"); when none does, split at the last ':' so
// that the error names the file that is missing.
struct TierChoice {
    std::filesystem::path file;
    std::string tier;  // empty: not named
};
TierChoice parse_tier_choice(std::string_view argument);

// "FILE" or "FILE:TIER", for messages.
std::string describe(const TierChoice& choice);

// The labelled intervals of a TextGrid tier (by name; with no name the file
// must hold exactly one interval tier, else refused listing the tier names),
// or of an HTK label file / MLF with one list (a tier name is then refused).
// Times in 100 ns units. In a TextGrid an empty text reads as "garbage", a
// doubled quote as one quote, a boundary that differs from its neighbour's by
// less than one unit as the same; a point tier, a text holding white space
// and intervals with gaps or overlaps between them are refused.
//
// Errors: format_error (a base::file_error) naming the file, the tier and the
// reason; base::file_error for a file that cannot be read.
std::vector<Segment> read_annotation(const TierChoice& choice);

// The same from bytes already read; `choice.file` names them in messages.
std::vector<Segment> read_annotation(std::string_view bytes, const TierChoice& choice);

}  // namespace labels
