#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "labels/label_file.h"

namespace labels {

// "garbage", "GARBAGE", "silence" and "SILENCE", compared exactly.
inline bool is_garbage_or_silence(std::string_view label) noexcept {
    return label.size() == 7 &&
           (label == "garbage" || label == "GARBAGE" || label == "silence" || label == "SILENCE");
}

// Copies the label file `input` without the lines whose label is garbage or
// silence. The copy is an MLF: a file of one list (a plain label file among
// them) gets the pattern line "*/full.lab"; in a file of several lists every
// list keeps its own pattern line. Kept lines are written "%s %s %s" with
// their fields as they were, and the fields after the label follow, each
// after a single blank. The copy ends with "." and no line break.
//
// Throws format_error naming the file (`name`) and the line for text that is
// not a label file.
std::string filter_garbage_and_silence(std::string_view input, const std::string& name);

// The same done plainly, a line at a time with stream reading: the oracle of
// the tests and the fuzzer. Empty when the input is refused.
std::optional<std::string> filter_garbage_and_silence_plainly(const std::string& input);

}  // namespace labels
