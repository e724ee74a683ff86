#pragma once
// The label lists of an HTK label file or MLF, each under its pattern, and
// HTK's way of finding the list of a recording by its name.
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"

namespace labels {

struct LabelList {
    std::string pattern;  // the pattern line without its quotes; empty in a plain label file
    std::vector<Segment> segments;
};

// Every list of the text, in file order (a plain label file is one list).
// Lines that are not label lines are refused as LabelReader refuses them.
std::vector<LabelList> read_label_lists(std::string_view text, const std::string& name);

// Whether an MLF pattern ("*/take1.lab", "*/take?.rec") names the labels of
// the recording `file` ("speech/take1.wav"), as HTK matches them: the
// pattern's file name without its extension against the recording's file
// name without its extension, '*' standing for any run of characters and '?'
// for any one. The first list that matches is the recording's.
bool pattern_matches(std::string_view pattern, std::string_view file);

// The recording a pattern names: its file name without quotes, folders and
// extension ("*/take1.lab" gives take1).
std::string_view recording_of(std::string_view pattern);

}  // namespace labels
