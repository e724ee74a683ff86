#pragma once
#include <string>
#include <string_view>

#include "labels/label_file.h"

namespace labels {

// "garbage", "GARBAGE", "silence" and "SILENCE", compared exactly.
inline bool is_garbage_or_silence(std::string_view label) noexcept {
    return label.size() == 7 &&
           (label == "garbage" || label == "GARBAGE" || label == "silence" || label == "SILENCE");
}

// Copies a label file without its garbage and silence lines: the input's two
// header lines are skipped whole and replaced by the standard header, kept
// lines are written "%s %s %s" with their fields as they were, and the copy
// ends at the first "." in the start position or at the end of the input,
// always followed by ".".
//
// `out` is a base::OutputFile or anything else with buffer() and
// flush_if_full(). Returns the one or two words that ended the input without
// forming a label line (not copied); empty if there were none.
template <typename Output>
std::string_view filter_garbage_and_silence(std::string_view input, Output& out) {
    append_header(out.buffer());
    LabelScanner scanner(skip_header_lines(input));
    LabelLine line;
    while (scanner.next(line)) {
        if (is_garbage_or_silence(line.label)) continue;
        append_label_line(out.buffer(), line.start, line.end, line.label);
        out.flush_if_full();
    }
    append_terminator(out.buffer());
    return scanner.incomplete_tail();
}

struct FilterResult {
    std::string text;                  // the filtered label file
    std::string_view incomplete_tail;  // as above
};

// The same, into memory.
FilterResult filter_garbage_and_silence(std::string_view input);

}  // namespace labels
