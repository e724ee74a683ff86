/*
 * Copies label lists into one MLF, leaving out the lines whose label is in the drop set. The
 * reader yields list after list; the text grows in the caller's string, which the caller may empty
 * at each drain.
 */
#include "labels/garbage_filter.h"

namespace labels {

void filter_garbage_and_silence(std::string_view input, const std::string& name, const FilterSettings& settings,
                                std::string& text, const std::function<void()>& drain) {
    LabelReader reader(input, name);
    const bool own_pattern = reader.is_mlf();
    const DropSet& drop = settings.drop;
    text.append(mlf_header_line);
    text.push_back('\n');
    bool first = true;
    LabelLine line;
    while (reader.next_list()) {
        // Ends the list before this one; the last list is ended by append_terminator() instead.
        if (!first) text.append(".\n");
        first = false;
        text.append(own_pattern ? reader.pattern() : full_pattern);
        text.push_back('\n');
        std::string_view whole, label;
        for (;;) {
            // When the quick reader declines a line, next_line() parses it in full, and its false
            // means the list is over.
            if (reader.next_plain_line(whole, label)) {  // most lines: copied as they stand
                if (!drop.contains(label)) text.append(whole);
            } else if (!reader.next_line(line)) {
                break;
            } else if (!drop.contains(line.label)) {
                append_label_line(text, line);
            }
            // May clear `text`, so nothing here looks back at what was appended; dropped lines
            // come by here too.
            drain();
        }
    }
    if (first) {  // an MLF that holds no list at all
        text.append(full_pattern);
        text.push_back('\n');
    }
    append_terminator(text);
}

std::string filter_garbage_and_silence(std::string_view input, const std::string& name,
                                       const FilterSettings& settings) {
    std::string text;
    text.reserve(input.size() + header.size() + terminator.size());
    filter_garbage_and_silence(input, name, settings, text, [] {});
    return text;
}

}  // namespace labels
