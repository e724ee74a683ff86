/*
 * Walks a label text held in memory with one cursor, pos_, and hands out views into it; the rest
 * turns numbers and label lines back into text. The constructor steps over a byte order mark and
 * the MLF header, next_list opens a list, and next_line or next_plain_line then move the cursor
 * line by line while in_list_ holds. next_line checks a line as it reads it, and a refused one
 * ends in fail, which throws. The cursor must stay within the text, because substr throws beyond
 * its end.
 */
#include "labels/label_file.h"

#include "labels/plain_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace labels {
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
// How much of a refused line a message quotes.
constexpr std::size_t quoted_length = 80;

// White space inside a line: all of scanf's but the line feed.
constexpr bool is_blank(char c) noexcept { return c != '\n' && is_space(c); }
constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_whole_number(std::string_view word) noexcept {
    return !word.empty() && std::all_of(word.begin(), word.end(), is_digit);
}

std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t after_bom(std::string_view text) noexcept { return text.starts_with(utf8_bom) ? utf8_bom.size() : 0; }

}  // namespace

LabelReader::LabelReader(std::string_view text, std::string name) : text_(text), name_(std::move(name)) {
    pos_ = after_bom(text_);
    if (text_.substr(pos_).starts_with(mlf_header_line)) {
        mlf_ = true;
        pos_ = std::min(line_end(pos_) + 1, text_.size());
    }
}

bool LabelReader::content_ahead() noexcept {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    return pos_ < text_.size();
}

std::size_t LabelReader::line_end(std::size_t from) const noexcept {
    const void* lf = std::memchr(text_.data() + from, '\n', text_.size() - from);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) : text_.size();
}

void LabelReader::fail(std::size_t line_begin, const std::string& what) const {
    const auto before = text_.substr(0, line_begin);
    const std::size_t number = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::string_view line = trimmed(text_.substr(line_begin, line_end(line_begin) - line_begin));
    const bool cut = line.size() > quoted_length;
    if (cut) line = line.substr(0, quoted_length);
    throw format_error(name_ + ": line " + std::to_string(number) + ": " + what + ": '" + base::printable(line) +
                       (cut ? "'..." : "'"));
}

bool LabelReader::at_end() const noexcept {
    return std::all_of(text_.begin() + pos_, text_.end(), is_space);
}

bool LabelReader::next_list() {
    LabelLine rest;
    // Whatever the caller left unread of the current list is read and checked here, so skipping a
    // list still reports its bad lines.
    while (next_line(rest)) {
    }
    if (!mlf_) {
        // A plain text gives its one list on the first call, even when empty; a later call only
        // makes sure that nothing but white space follows.
        if (lists_started_++ == 0) {
            ++lists_;
            return in_list_ = true;
        }
        if (content_ahead())
            fail(pos_, "text after the \".\" that ends the one list of a label file without the #!MLF!# header");
        return false;
    }
    if (!content_ahead()) return false;

    const std::size_t begin = pos_, end = line_end(begin);
    const std::string_view line = trimmed(text_.substr(begin, end - begin));
    WordScanner words(line);
    const std::string_view first = words.next_word(), second = words.next_word();
    if (first == terminator) fail(begin, "a \".\" line where the pattern line of a label list should be");
    // Catches label lines that follow a "." with no pattern line between: "0 500 a" has the whole
    // number 0 as its first word.
    if (is_whole_number(first)) fail(begin, "a label line where the pattern line of a label list should be");
    if (second == "->" || second == "=>")
        fail(begin, "a pattern that refers to label files in a folder; only lists held in the file are read");
    pattern_ = line;
    pos_ = std::min(end + 1, text_.size());
    ++lists_started_;
    ++lists_;
    return in_list_ = true;
}

bool LabelReader::next_plain_line(std::string_view& whole, std::string_view& label) noexcept {
    if (!in_list_) return false;
    std::size_t label_at = 0;
    const std::size_t length = plain_line_length(text_.substr(pos_), label_at);
    if (length == 0) return false;
    whole = text_.substr(pos_, length);
    // length counts the line feed, which the label must not take in: for "0 5 ab" and its line
    // feed, length 7 and label_at 4 leave two bytes.
    label = whole.substr(label_at, length - 1 - label_at);
    pos_ += length;
    return true;
}

// The hot loop of sparrel: one pass over the line's bytes, no copies.
bool LabelReader::next_line(LabelLine& line) {
    if (!in_list_) return false;
    if (!content_ahead()) {  // past leading white space and blank lines
        in_list_ = false;
        return false;
    }
    const char* const d = text_.data();
    const std::size_t n = text_.size();
    std::size_t p = pos_;
    const std::size_t begin = p;
    auto word_at = [&](std::size_t from) {
        std::size_t to = from;
        while (to < n && !is_space(d[to])) ++to;
        return text_.substr(from, to - from);
    };
    auto whole_number = [&](const char* what) {
        const std::size_t from = p;
        while (p < n && is_digit(d[p])) ++p;
        // The digits must make up the whole word: "-5" stops at once with p == from, and "12x"
        // stops at the x, which is no white space.
        if (p == from || (p < n && !is_space(d[p])))
            fail(begin, std::string("not a label line: the ") + what + " '" + base::printable(word_at(from)) +
                            "' is not a whole number");
        return text_.substr(from, p - from);
    };
    auto next_field = [&] {
        while (p < n && is_blank(d[p])) ++p;
        if (p == n || d[p] == '\n') fail(begin, "not a label line: fewer than three fields (start, end, label)");
    };

    // A "." ends the list only as a word of its own; ".5" goes on to whole_number and is refused
    // there.
    if (d[p] == '.' && (p + 1 == n || is_space(d[p + 1]))) {
        ++p;
        while (p < n && is_blank(d[p])) ++p;
        if (p < n && d[p] != '\n') fail(begin, "text after the \".\" that ends a label list");
        pos_ = std::min(p + 1, n);
        in_list_ = false;
        return false;
    }
    line.start = whole_number("start");
    next_field();
    line.end = whole_number("end");
    next_field();
    const std::size_t label = p;
    while (p < n && !is_space(d[p])) ++p;
    line.label = text_.substr(label, p - label);
    while (p < n && is_blank(d[p])) ++p;
    // A carriage return counts as blank, so a line ending in one after its label gets here too.
    // extra is emptied because the caller's line may still hold the fields of the line before.
    if (p == n || d[p] == '\n') {
        line.extra = {};
        pos_ = std::min(p + 1, n);
        return true;
    }
    const std::size_t extra = p, end = line_end(p);
    line.extra = trimmed(text_.substr(extra, end - extra));
    pos_ = std::min(end + 1, n);
    return true;
}

bool parse_number(std::string_view word, double& value) {
    if (word.empty() || is_space(word.front())) return false;
    const std::string copy(word);  // strtod needs a terminated string
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it cannot use: for "12x" end is 2 bytes in, not 3, and
    // value stays as it was.
    if (end != copy.c_str() + copy.size()) return false;
    value = parsed;
    return true;
}

std::string format_time(double units) {
    // The first call writes nothing and returns the length without the terminating null; the
    // second is given one byte more for it, which lands on the string's own terminator. 12.7 gives
    // length 2 and "13".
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

void append_label_line(std::string& out, const LabelLine& line) {
    if (line.extra.empty()) return append_label_line(out, line.start, line.end, line.label);
    out.append(line.start);
    out.push_back(' ');
    out.append(line.end);
    out.push_back(' ');
    out.append(line.label);
    WordScanner words(line.extra);
    for (std::string_view word = words.next_word(); !word.empty(); word = words.next_word()) {
        out.push_back(' ');
        out.append(word);
    }
    out.push_back('\n');
}

void append_label_line(std::string& out, double start, double end, std::string_view label) {
    append_label_line(out, format_time(start), format_time(end), label);
}

}  // namespace labels
