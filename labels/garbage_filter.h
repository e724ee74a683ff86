#pragma once
#include <string>
#include <string_view>

namespace labels {

// "garbage", "GARBAGE", "silence" and "SILENCE", compared exactly.
bool is_garbage_or_silence(std::string_view label) noexcept;

struct FilterResult {
    std::string text;                  // the filtered label file
    std::string_view incomplete_tail;  // one or two words that ended the input
                                       // without forming a label line; not copied
};

// Copies a label file without its garbage and silence lines: the input's two
// header lines are skipped whole and replaced by the standard header, kept
// lines are written "%s %s %s" with their fields as they were, and the copy
// ends at the first "." in the start position or at the end of the input,
// always followed by ".".
FilterResult filter_garbage_and_silence(std::string_view input);

}  // namespace labels
