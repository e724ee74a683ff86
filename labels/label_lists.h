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

// Whether an MLF pattern ("*/take1.lab", "*/spk2/take?.rec") names the labels
// of the recording `file` ("/data/spk2/take1.wav"), as HTK matches them: '*'
// stands for any run of characters, folder separators included, and '?' for
// any one. A pattern without a folder is matched against the recording's
// file name alone; one with folders against its whole path, the folders
// counting ("*/spk1/take1.lab" does not match "/data/spk2/take1.wav"), and
// one that starts with neither '/' nor '*' against the path's end
// ("spk2/take1.lab"). Extensions are left out on both sides, so that
// "take1.lab" and "take1.rec" alike name take1.wav; '\' in a pattern
// separates folders as '/' does. Give `file` as an absolute path, so that
// its folders can count.
bool pattern_matches(std::string_view pattern, std::string_view file);

// The recording a pattern names: its file name without quotes, folders and
// extension ("*/take1.lab" gives take1).
std::string_view recording_of(std::string_view pattern);

}  // namespace labels
