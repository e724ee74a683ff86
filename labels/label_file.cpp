#include "labels/label_file.h"

#include <cstdio>
#include <cstdlib>

namespace labels {

bool LabelScanner::next(LabelLine& line) noexcept {
    if (done_) return false;
    const std::string_view start = words_.next_word();
    if (start.empty()) return finish();
    if (start == terminator) {
        ended_at_terminator_ = true;
        return finish();
    }
    const std::string_view end = words_.next_word();
    if (end.empty()) {
        incomplete_tail_ = start;
        return finish();
    }
    const std::string_view label = words_.next_word();
    if (label.empty()) {
        incomplete_tail_ = std::string_view(start.data(), end.data() + end.size() - start.data());
        return finish();
    }
    line = {start, end, label};
    return true;
}

std::string_view skip_header_lines(std::string_view text) noexcept {
    WordScanner words(text);
    words.skip_line();
    words.skip_line();
    return words.rest();
}

std::string_view skip_header_words(std::string_view text) noexcept {
    WordScanner words(text);
    words.next_word();
    words.next_word();
    return words.rest();
}

bool parse_number(std::string_view word, double& value) {
    if (word.empty() || is_space(word.front())) return false;
    const std::string copy(word);  // strtod needs a terminated string
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    value = parsed;
    return true;
}

std::string format_time(double units) {
    const int length = std::snprintf(nullptr, 0, "%.0f", units);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.0f", units);
    return text;
}

void append_header(std::string& out) { out.append(header); }

void append_terminator(std::string& out) { out.append(terminator); }

void append_label_line(std::string& out, std::string_view start, std::string_view end,
                       std::string_view label) {
    out.append(start);
    out.push_back(' ');
    out.append(end);
    out.push_back(' ');
    out.append(label);
    out.push_back('\n');
}

void append_label_line(std::string& out, double start, double end, std::string_view label) {
    append_label_line(out, format_time(start), format_time(end), label);
}

}  // namespace labels
