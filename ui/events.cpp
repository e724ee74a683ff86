/*
 * Converts operator events to lines of text and back, so that a session can be stored and
 * replayed. The formatting functions produce one line per event, and parse_line() accepts those
 * same forms. read_events() drives the reading: it splits each line into words, passes comments to
 * read_mark() when the caller wants marks, and turns the other non-blank lines into events. A
 * malformed event stops the reading with an exception, so no partial list is returned.
 */
#include "ui/events.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_file.h"
#include "base/word_scanner.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace ui {

operator_event click_event(int x, int y) {
    operator_event event;
    event.type = operator_event::kind::click;
    event.x = x;
    event.y = y;
    return event;
}

operator_event key_event(int code) {
    operator_event event;
    event.type = operator_event::kind::key;
    event.code = code;
    return event;
}

operator_event rclick_event(int x, int y) {
    operator_event event = click_event(x, y);
    event.type = operator_event::kind::rclick;
    return event;
}

operator_event rect_event(int x, int y, int width, int height) {
    operator_event event = click_event(x, y);
    event.type = operator_event::kind::rect;
    event.width = width;
    event.height = height;
    return event;
}

// Key is the fallback after the three mouse kinds. The order of the numbers must match
// parse_line(): a 10 by 20 rectangle at (4, 5) becomes "rect 4 5 10 20".
std::string format_event(const operator_event& event) {
    if (event.type == operator_event::kind::rect)
        return "rect " + std::to_string(event.x) + " " + std::to_string(event.y) + " " +
               std::to_string(event.width) + " " + std::to_string(event.height);
    if (event.type == operator_event::kind::click)
        return "click " + std::to_string(event.x) + " " + std::to_string(event.y);
    if (event.type == operator_event::kind::rclick)
        return "rclick " + std::to_string(event.x) + " " + std::to_string(event.y);
    return "key " + std::to_string(event.code);
}

std::string format_events(const std::vector<operator_event>& events) {
    std::string text;
    for (const operator_event& event : events) text += format_event(event) + "\n";
    return text;
}

void write_events(const std::string& path, const std::vector<operator_event>& events) {
    base::write_file(path, format_events(events));
}

namespace {

// The whole word must be a number that fits an int: "-7" passes, while "12x" fails because ptr
// stops before the end, and "+5", an empty word and an overflowing number fail with an error code.
bool parse_int(std::string_view word, int& value) {
    const char* end = word.data() + word.size();
    auto [ptr, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && ptr == end;
}

// Needs at least one word, which read_events() ensures by skipping blank lines. A known type with
// the wrong number of words falls through to the messages further down that show its expected
// form.
operator_event parse_line(const std::vector<std::string_view>& words, const std::string& where) {
    const std::string_view type = words[0];
    if ((type == "click" || type == "rclick") && words.size() == 3) {
        int x = 0, y = 0;
        if (parse_int(words[1], x) && parse_int(words[2], y))
            return type == "click" ? click_event(x, y) : rclick_event(x, y);
        throw base::file_error(where + ": " + std::string(type) + " needs two whole numbers X Y");
    }
    if (type == "rect" && words.size() == 5) {
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            if (!parse_int(words[1 + i], v[i]))
                throw base::file_error(where + ": rect needs four whole numbers X Y W H");
        // Only the size is limited; X and Y may be negative, and an empty rectangle is accepted.
        if (v[2] < 0 || v[3] < 0) throw base::file_error(where + ": rect needs a width and height of 0 or more");
        return rect_event(v[0], v[1], v[2], v[3]);
    }
    if (type == "rect") throw base::file_error(where + ": expected 'rect X Y W H'");
    if (type == "key" && words.size() == 2) {
        int code = 0;
        if (parse_int(words[1], code)) return key_event(code);
        throw base::file_error(where + ": key needs a whole number CODE");
    }
    if (type == "click" || type == "rclick")
        throw base::file_error(where + ": expected '" + std::string(type) + " X Y'");
    if (type == "key") throw base::file_error(where + ": expected 'key CODE'");
    throw base::file_error(where + ": unknown event '" + base::printable(type) + "'");
}

// "# mode MODE" and "# video ENTRY" ("#mode MODE" too); any other comment
// is none of our business.
void read_mark(std::vector<std::string_view> words, long number, std::size_t before_event,
               std::vector<journal_mark>& marks) {
    // The word list is a copy, so it can be trimmed here: "# mode M" loses its first word and
    // "#mode M" its first character, after which both read the same.
    if (words[0] == "#") words.erase(words.begin());
    else words[0].remove_prefix(1);
    // The size is tested first because a lone "#" leaves no words at all.
    if (words.size() != 2 || (words[0] != "mode" && words[0] != "video")) return;
    // The words are only views, so the mark stores strings of its own. With three events read so
    // far, before_event is 3, the index the next event will get.
    marks.push_back({std::string(words[0]), std::string(words[1]), number, before_event});
}

}  // namespace

std::vector<operator_event> read_events(std::istream& in, const std::string& name,
                                        std::vector<journal_mark>* marks) {
    std::vector<operator_event> events;
    std::string line;
    // Blank lines and comments are counted too, so the number in a message is the line's true
    // place in the file.
    for (long number = 1; std::getline(in, line); ++number) {
        const auto words = base::words_of(line);  // a line holds no line feed
        if (words.empty()) continue;
        if (words[0].front() == '#') {
            if (marks != nullptr) read_mark(words, number, events.size(), *marks);
            continue;
        }
        events.push_back(parse_line(words, name + ":" + std::to_string(number)));
    }
    // getline() ends the loop at the end of the input and on a read error; a failed read must not
    // pass for a short journal.
    if (in.bad()) throw base::file_error(name + ": read error");
    return events;
}

std::vector<operator_event> read_events(const std::string& path, std::vector<journal_mark>* marks) {
    std::istringstream in(base::read_whole_file(path));
    return read_events(in, path, marks);
}

}  // namespace ui
