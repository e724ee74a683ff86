#include "labels/garbage_filter.h"

#include "labels/label_file.h"

namespace labels {

bool is_garbage_or_silence(std::string_view label) noexcept {
    return label.size() == 7 &&
           (label == "garbage" || label == "GARBAGE" || label == "silence" || label == "SILENCE");
}

FilterResult filter_garbage_and_silence(std::string_view input) {
    FilterResult result;
    result.text.reserve(input.size() + header.size() + terminator.size());
    append_header(result.text);

    LabelScanner scanner(skip_header_lines(input));
    LabelLine line;
    while (scanner.next(line))
        if (!is_garbage_or_silence(line.label)) append_label_line(result.text, line.start, line.end, line.label);

    append_terminator(result.text);
    result.incomplete_tail = scanner.incomplete_tail();
    return result;
}

}  // namespace labels
