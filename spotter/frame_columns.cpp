/*
 * Parses the text of a column list and copies those columns of a frame table into frames of fixed
 * size. Columns count from 1 in the text and in messages, from 0 in a column_list. The parser
 * knows nothing of the table, so a column beyond its width is refused only in select_columns.
 */
#include "spotter/frame_columns.h"

#include "base/command_line.h"
#include "base/messages.h"
#include "base/numbers.h"

#include <algorithm>

namespace spotter {
namespace {

[[noreturn]] void refuse(std::string_view text, const std::string& why) {
    throw base::usage_error("--columns '" + base::printable(text) + "': " + why);
}

int column_number(std::string_view whole, std::string_view word) {
    const auto n = base::parse_integer(word);
    // The upper bound keeps the conversion to int exact.
    if (!n || *n < 1 || *n > 100000) refuse(whole, "'" + base::printable(word) + "' is not a column number (1 or more)");
    return int(*n);
}

}  // namespace

column_list parse_columns(std::string_view text) {
    column_list columns;
    std::string_view rest = text;
    // "1-3,7" is taken as "1-3" and then "7", giving 0, 1, 2, 6. A column named twice is kept
    // twice, and so fills two slots.
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const std::size_t dash = item.find('-');
        const int first = column_number(text, item.substr(0, dash));
        const int last = dash == std::string_view::npos ? first : column_number(text, item.substr(dash + 1));
        if (last < first) refuse(text, "the range " + base::printable(item) + " runs backwards");
        for (int c = first; c <= last; ++c) {
            // Checked before each push, so a range such as 1-100000 stops at its first column too
            // many.
            if (columns.size() == std::size_t(coefs_per_frame))
                refuse(text, "more than " + std::to_string(coefs_per_frame) + " columns");
            columns.push_back(c - 1);
        }
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return columns;
}

feature_seq select_columns(const frame_table& table, const column_list& columns, const std::string& name) {
    column_list chosen = columns;
    if (chosen.empty())
        for (int c = 0; c < std::min(table.width, coefs_per_frame); ++c) chosen.push_back(c);
    // Without this check the copy below would read values of the following frame, or run past the
    // end of the table.
    for (const int c : chosen)
        if (c >= table.width)
            throw base::file_error(name + ": frames hold " + std::to_string(table.width) + " values; column " +
                                   std::to_string(c + 1) + " was asked for");
    // samp_period is not taken from the table here; callers set it on the result.
    feature_seq seq;
    const std::int64_t frames = table.frames();
    if (frames > std::int64_t(INT32_MAX)) throw base::file_error(name + ": too many frames");
    seq.frames = std::int32_t(frames);
    seq.coefs.assign(std::size_t(frames) * coefs_per_frame, 0.0f);
    for (std::int64_t f = 0; f < frames; ++f)
        for (std::size_t k = 0; k < chosen.size(); ++k)
            seq.coefs[std::size_t(f) * coefs_per_frame + k] = table.values[std::size_t(f) * table.width + chosen[k]];
    return seq;
}

}  // namespace spotter
