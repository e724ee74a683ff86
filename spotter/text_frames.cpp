/*
 * Turns text into a table of equally wide frames, one pass over the lines. Each line is split into
 * words, the words are converted to numbers, and the row is checked before it is appended, so the
 * first bad line ends the parse with an error naming it.
 */
#include "spotter/text_frames.h"

#include "base/messages.h"
#include "base/numbers.h"

#include <cmath>

namespace spotter {
namespace {

// Counting '\r' as a separator lets CRLF files through without a special case.
bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == ';'; }

// The views point into the caller's text and copy nothing. Runs of separators act as one, so
// "1,,2" gives two fields and an empty CSV cell shows up only as a short line.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && separator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !separator(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string where(const std::string& name, std::size_t line) { return name + ":" + std::to_string(line) + ": "; }

}  // namespace

frame_table parse_text_frames(std::string_view text, const std::string& name, int width) {
    frame_table table;
    table.width = width;
    // A width_line of 0 means that the width came from the caller, which picks the wording of the
    // width error.
    std::size_t line_number = 0, width_line = 0;
    bool first_line = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++line_number;
        const std::vector<std::string_view> words = fields(line);
        // The emptiness test must come first, since front() needs an element. Such lines leave
        // first_line set, so a header may follow comments.
        if (words.empty() || words.front().front() == '#') continue;
        std::vector<float> frame;
        bool any_number = false;
        for (const std::string_view w : words) {
            const auto v = base::parse_double(w);
            any_number = any_number || v;
            if (v) frame.push_back(float(*v));
        }
        // One number is enough to make the line a frame: "x 1" is reported for its "x", not
        // skipped.
        if (first_line && !any_number) {  // a header naming the columns
            first_line = false;
            continue;
        }
        first_line = false;
        if (frame.size() != words.size()) {
            for (const std::string_view w : words)
                if (!base::parse_double(w))
                    throw base::file_error(where(name, line_number) + "'" + base::printable(w) + "' is not a number");
        }
        // 1e39 fits a double but becomes infinite as a float.
        for (const float v : frame)
            if (!std::isfinite(v))
                throw base::file_error(where(name, line_number) + "a value too large for single precision");
        if (table.width == 0) {
            table.width = int(frame.size());
            width_line = line_number;
        }
        if (int(frame.size()) != table.width)
            throw base::file_error(where(name, line_number) + std::to_string(frame.size()) + " values, but " +
                                   (width_line ? "line " + std::to_string(width_line) + " holds "
                                               : std::string("each frame must hold ")) +
                                   std::to_string(table.width));
        table.values.insert(table.values.end(), frame.begin(), frame.end());
    }
    if (table.values.empty()) throw base::file_error(name + ": holds no frames");
    return table;
}

}  // namespace spotter
