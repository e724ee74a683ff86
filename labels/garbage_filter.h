#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "labels/drop_set.h"
#include "labels/label_file.h"

namespace labels {

// What the filter leaves out, and the pattern line of a one-list copy.
struct FilterSettings {
    DropSet drop = default_drop_set();
    // A one-list MLF keeps its own pattern line instead of "*/full.lab".
    bool keep_pattern = false;
};

// Copies the label file that `reader` reads without the lines whose label is
// garbage or silence (or, with settings, one of settings.drop). The copy is an
// MLF: a file of one list (a plain label file among them) gets the pattern
// line "*/full.lab", unless settings.keep_pattern keeps a one-list MLF's own;
// in a file of several lists every list keeps its own pattern line, as
// `several` says. Kept lines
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
// Where a filter writes: buffer() to append to, flush_if_full() to call.
template <typename Output>
concept FilterOutput = requires(Output& out) {
    out.buffer().append(std::string_view());
    out.flush_if_full();
};

template <FilterOutput Output>
int filter_garbage_and_silence(LabelReader& reader, bool several, Output& out,
                               const FilterSettings& settings = {}) {
    const DropSet& drop = settings.drop;
    const bool own_pattern = several || (settings.keep_pattern && reader.is_mlf());
    std::string& text = out.buffer();
    text.append(mlf_header_line);
    text.push_back('\n');
    bool first = true;
    LabelLine line;
    while (reader.next_list()) {
        if (!first) text.append(".\n");
        first = false;
        text.append(own_pattern ? reader.pattern() : full_pattern);
        text.push_back('\n');
        std::string_view whole, label;
        for (;;) {
            if (reader.next_plain_line(whole, label)) {  // most lines: copied as they stand
                if (!drop.contains(label)) text.append(whole);
            } else if (!reader.next_line(line)) {
                break;
            } else if (!drop.contains(line.label)) {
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
template <FilterOutput Output>
void filter_garbage_and_silence(std::string_view input, const std::string& name, Output& out,
                                const FilterSettings& settings = {}) {
    LabelReader reader(input, name);
    filter_garbage_and_silence(reader, has_several_lists(input), out, settings);
}

// The same, into memory.
std::string filter_garbage_and_silence(std::string_view input, const std::string& name,
                                       const FilterSettings& settings = {});

// The same done plainly, a line at a time with stream reading: the oracle of
// the tests and the fuzzer. Empty when the input is refused.
std::optional<std::string> filter_garbage_and_silence_plainly(const std::string& input,
                                                              const FilterSettings& settings = {});

}  // namespace labels
