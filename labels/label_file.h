#pragma once
// The label file: HTK Master Label File text with one label list.
//
//   #!MLF!#
//   "*/full.lab"
//   <start> <end> <label>     one line per segment, times in 100 ns units
//   .                         the last byte of the file, no line break after it
//
// Readers work on the whole text held in memory: a WordScanner splits it into
// words at white space (as scanf's %s does), a LabelScanner reads the label
// triples. The views they hand out point into the text, which must outlive them.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/input_file.h"
#include "base/output_file.h"
#include "base/word_scanner.h"

namespace labels {

// The header and pattern lines of every label file the toolkit writes.
inline constexpr std::string_view header = "#!MLF!#\n\"*/full.lab\"\n";
// Ends a label list. Nothing follows it, not even a line break.
inline constexpr std::string_view terminator = ".";

using base::is_space;
using base::WordScanner;

struct LabelLine {
    std::string_view start;
    std::string_view end;
    std::string_view label;
};

// Reads (start, end, label) triples of a label list body, that is, the text
// after the two header lines. The list ends at the end of the text or at a
// "." word where a start time would stand; a "." anywhere else is an ordinary
// word. Line breaks carry no meaning: a label line with more or fewer than
// three fields shifts the triples that follow, as with any word-based reader.
class LabelScanner {
public:
    explicit LabelScanner(std::string_view body) noexcept : words_(body) {}

    // Fills `line` and returns true, or returns false once the list has ended.
    bool next(LabelLine& line) noexcept;
    // After next() has returned false: whether the list ended at ".".
    bool ended_at_terminator() const noexcept { return ended_at_terminator_; }
    // After next() has returned false: the words of an incomplete last triple
    // (one or two words before the end of the text), empty if there was none.
    std::string_view incomplete_tail() const noexcept { return incomplete_tail_; }

private:
    bool finish() noexcept {
        done_ = true;
        return false;
    }

    WordScanner words_;
    bool done_ = false;
    bool ended_at_terminator_ = false;
    std::string_view incomplete_tail_;
};

// The text after the first two lines, each skipped whole (any length).
std::string_view skip_header_lines(std::string_view text) noexcept;
// The text after the first two words (the header and pattern line as words).
std::string_view skip_header_words(std::string_view text) noexcept;

// Reads a whole word as a decimal number the way strtod does ("12", "-1.5e3",
// "1e7"). False when the word is empty or anything but a number; "." included.
bool parse_number(std::string_view word, double& value);

// "%.0f": a time in 100 ns units rounded to whole units exactly as printf does.
std::string format_time(double units);

void append_header(std::string& out);
void append_terminator(std::string& out);
// "%s %s %s\n": fields copied as they are.
void append_label_line(std::string& out, std::string_view start, std::string_view end,
                       std::string_view label);
// "%.0f %.0f %s\n".
void append_label_line(std::string& out, double start, double end, std::string_view label);

}  // namespace labels
