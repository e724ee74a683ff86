#pragma once
// The label file, in HTK's label grammar, read line by line:
//
//   #!MLF!#                         a Master Label File: one or more lists, each
//   "*/full.lab"                      a pattern line,
//   <start> <end> <label> [more...]   label lines: whole times in 100 ns units,
//                                     a label, then perhaps a score and more
//   .                                 and a "." line (the end of the file ends
//                                     the last list too)
//
// A text that does not begin with #!MLF!# is a plain label file: label lines
// only, one list. Fields are separated by any white space but a line feed;
// blank lines are passed over; a carriage return before a line feed is white
// space like any other.
//
// The reader works on the whole text held in memory; the views it hands out
// point into that text, which must outlive them.
// Lines that are not what the grammar allows where they stand are refused
// with a format_error naming the file and the line, the line quoted.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/messages.h"
#include "base/word_scanner.h"

namespace labels {

inline constexpr std::string_view mlf_header_line = "#!MLF!#";
// The pattern line of every label file that holds one list.
inline constexpr std::string_view full_pattern = "\"*/full.lab\"";
// The header and pattern lines of a label file with one list.
inline constexpr std::string_view header = "#!MLF!#\n\"*/full.lab\"\n";
// Ends a label list. At the end of a file nothing follows it, not even a line break.
inline constexpr std::string_view terminator = ".";

using base::is_space;
using base::WordScanner;

// Text where a label file should be, named with its file and line.
struct format_error : base::format_error {
    using base::format_error::format_error;
};

struct LabelLine {
    std::string_view start;  // digits only
    std::string_view end;    // digits only
    std::string_view label;
    // The fields after the label (a score, auxiliary labels), from the first
    // to the last as they stand in the file; empty when there are none.
    std::string_view extra;
};

class LabelReader {
public:
    // `name` names the file in messages.
    LabelReader(std::string_view text, std::string name);

    bool is_mlf() const noexcept { return mlf_; }
    // Moves to the next label list, past its pattern line in an MLF; false
    // when no list is left. A plain label file is one list, empty or not.
    bool next_list();
    // The current list's pattern line, without surrounding white space; empty
    // in a plain label file.
    std::string_view pattern() const noexcept { return pattern_; }
    // The next label line of the current list; false at its "." line or at
    // the end of the text.
    bool next_line(LabelLine& line);
    // The next line when it has the form most lines have, "start end label"
    // with single blanks and a line feed right after the label: `whole` is
    // the line with its line feed, which is also how a writer copies it.
    // False, with nothing read, for any other line; next_line reads it then.
    bool next_plain_line(std::string_view& whole, std::string_view& label) noexcept;
    // Whether only white space is left.
    bool at_end() const noexcept;
    // How many lists next_list() has begun.
    int lists() const noexcept { return lists_; }

private:
    // Moves past white space; false when only white space is left.
    bool content_ahead() noexcept;
    [[noreturn]] void fail(std::size_t line_begin, const std::string& what) const;
    std::size_t line_end(std::size_t from) const noexcept;

    std::string_view text_;
    std::string name_;
    std::size_t pos_ = 0;
    bool mlf_ = false;
    bool in_list_ = false;
    int lists_started_ = 0;
    int lists_ = 0;
    std::string_view pattern_;
};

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
// The same, then the fields after the label, each after a single blank.
void append_label_line(std::string& out, const LabelLine& line);
// "%.0f %.0f %s\n".
void append_label_line(std::string& out, double start, double end, std::string_view label);

}  // namespace labels
