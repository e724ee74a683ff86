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

// Copies the label file that `reader` reads without the lines whose label is
// garbage or silence. The copy is an MLF: a file of one list (a plain label
// file among them) gets the pattern line "*/full.lab"; in a file of several
// lists every list keeps its own pattern line, as `several` says. Kept lines
// are written "%s %s %s" with their fields as they were, and the fields
// after the label follow, each after a single blank. The copy ends with "."
// and no line break.
//
// Returns the number of lists read: a caller that had to guess `several`
// before reading has guessed right when (lists > 1) == several.
//
// `out` is a base::OutputFile or anything else with buffer() and
// flush_if_full(). Throws format_error naming the file and the line for text
// that is not a label file.
template <typename Output>
int filter_garbage_and_silence(LabelReader& reader, bool several, Output& out) {
    std::string& text = out.buffer();
    text.append(mlf_header_line);
    text.push_back('\n');
    bool first = true;
    LabelLine line;
    while (reader.next_list()) {
        if (!first) text.append(".\n");
        first = false;
        text.append(several ? reader.pattern() : full_pattern);
        text.push_back('\n');
        std::string_view whole, label;
        for (;;) {
            if (reader.next_plain_line(whole, label)) {  // most lines: copied as they stand
                if (!is_garbage_or_silence(label)) text.append(whole);
            } else if (!reader.next_line(line)) {
                break;
            } else if (!is_garbage_or_silence(line.label)) {
                append_label_line(text, line);
            }
            out.flush_if_full();
        }
    }
    if (first) {  // an MLF that holds no list at all
        text.append(full_pattern);
        text.push_back('\n');
    }
    append_terminator(text);
    return reader.lists();
}

// The same for a whole text in memory, named `name` in messages.
template <typename Output>
void filter_garbage_and_silence(std::string_view input, const std::string& name, Output& out) {
    LabelReader reader(input, name);
    filter_garbage_and_silence(reader, has_several_lists(input), out);
}

// The same, into memory.
std::string filter_garbage_and_silence(std::string_view input, const std::string& name);

// The same done plainly, a line at a time with stream reading: the oracle of
// the tests and the fuzzer. Empty when the input is refused.
std::optional<std::string> filter_garbage_and_silence_plainly(const std::string& input);

}  // namespace labels
