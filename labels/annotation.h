#pragma once
// The one way the tools take an annotation from the command line: a TextGrid
// tier chosen by name ("FILE:TIER"), or an HTK label file or MLF with one list.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"
#include "labels/textgrid.h"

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

// How an annotation is read; the defaults suit a FILE:TIER argument.
struct ReadOptions {
    // Intervals must meet: a boundary that differs from its neighbour's by
    // less than one unit reads as the same, a gap, an overlap or a reversed
    // interval is refused. Off: times as written, in file order.
    bool meeting = true;
    Quotes quotes = Quotes::single;
    // Off: the bytes must be a TextGrid (a label file is refused as one).
    bool label_files = true;
    // Empty: with no tier named, a TextGrid must hold one interval tier. Set:
    // every tier is read in file order instead, all of which must be interval
    // tiers; a point tier is refused telling to name a tier with this option.
    std::string every_tier_else;
    // Set: the speech file whose path picks an MLF's list as HTK matches it
    // ("-" or empty: none); a lone list for another recording is told in
    // `warnings`. Unset: an MLF must hold one list.
    std::optional<std::string> speech;
    std::vector<std::string>* warnings = nullptr;
};

// The labelled intervals of a TextGrid tier (by name; with no name as
// ReadOptions says), or of an HTK label file or MLF (a tier name is then
// refused). Times in 100 ns units. In a TextGrid an empty text reads as
// "garbage"; a point tier and a text holding white space are refused.
//
// Errors: format_error (a base::file_error) naming the file, the tier and the
// reason; base::file_error for a file that cannot be read.
std::vector<Segment> read_annotation(const TierChoice& choice, const ReadOptions& options = {});

// The same from bytes already read; `choice.file` names them in messages.
std::vector<Segment> read_annotation(std::string_view bytes, const TierChoice& choice,
                                     const ReadOptions& options = {});

}  // namespace labels
