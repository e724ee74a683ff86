#pragma once
// Reader of Praat TextGrid files in the long text form with one interval tier:
// 14 header lines, then four lines per interval (head, xmin, xmax, text).
// It reads by counting lines and white-space-separated words, not by keys.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"

namespace labels {

// The intervals in file order: times in 100 ns units, the text without its
// quotes, "garbage" for an empty text. The bytes may be UTF-8 (with or
// without a byte-order mark) or UTF-16 with its byte-order mark; line ends
// LF or CRLF. Header lines of any length are skipped whole.
//
// Throws std::runtime_error naming `name` for a file that does not begin as
// a Praat text file of a TextGrid does (File type = "ooTextFile", Object
// class = "TextGrid"), an empty file among them; and naming the interval and
// the line when the file departs from the layout after the header: a text holding white space (it could not be
// one word of a label line), a text word shorter than 2 characters, a time
// that is not a number, a file that ends inside an interval, a second tier.
std::vector<Segment> read_textgrid(std::string_view bytes, const std::string& name);

// Reads the file whole; errors name the file and the reason.
std::vector<Segment> read_textgrid_file(const std::filesystem::path& path);

// One interval to write: times in seconds, the text as it should read.
struct TextGridInterval {
    double xmin = 0;
    double xmax = 0;
    std::string text;
};

// Praat's long text form of a TextGrid with one interval tier, as Praat
// writes it: times in the shortest form that reads back the same, texts
// quoted with their quotes doubled. The grid spans the first interval's
// xmin to the last one's xmax (0 to 0 without intervals).
std::string textgrid_text(std::string_view tier_name, const std::vector<TextGridInterval>& intervals);

}  // namespace labels
