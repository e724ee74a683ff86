#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "labels/drop_set.h"
#include "labels/label_file.h"

namespace labels {

// What the filter leaves out, and the pattern line of a one-list copy.
struct FilterSettings {
    DropSet drop = default_drop_set();
};

// Copies the label file `input` without the lines whose label is garbage or
// silence (or, with settings, one of settings.drop). The copy is an MLF in
// which every list of an MLF keeps its own pattern line (the pattern ties a
// list to its recording); a plain label file gets "*/full.lab". Kept lines are
// written "%s %s %s" with their fields as they were, and the fields after the
// label follow, each after a single blank. The copy ends with "." and no line
// break.
//
// Throws format_error naming the file (`name`) and the line for text that is
// not a label file.
std::string filter_garbage_and_silence(std::string_view input, const std::string& name,
                                       const FilterSettings& settings = {});

// The same copy appended to `out` as it grows; `drain` is called after every
// line, so that the caller may write out what `out` holds and clear it. A
// big copy then never needs all its memory at once.
void filter_garbage_and_silence(std::string_view input, const std::string& name, const FilterSettings& settings,
                                std::string& out, const std::function<void()>& drain);

}  // namespace labels
