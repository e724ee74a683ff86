#pragma once
// Operator events and their text form, one event a line:
//   click X Y     a left-button press at image position (X, Y)
//   rclick X Y    a right-button press there (only where a program asks for them)
//   key CODE      a key press with its code; -1 is a timed wait that ended
//                 without one
//   rect X Y W H  a rectangle dragged over the image (a selection)
// Blank lines and lines starting with '#' are comments; "# mode MODE" and
// "# video ENTRY" are marks (see journal_mark).
#include <istream>
#include <string>
#include <vector>

namespace ui {

struct operator_event {
    enum class kind { click, key, rclick, rect };
    kind type = kind::key;
    int x = 0;
    int y = 0;
    int code = 0;
    int width = 0;  // of a rect
    int height = 0;

    friend bool operator==(const operator_event&, const operator_event&) = default;
};

operator_event click_event(int x, int y);
operator_event key_event(int code);
operator_event rclick_event(int x, int y);
operator_event rect_event(int x, int y, int width, int height);

// The line of an event, without its newline; the text of several, one a
// line, and the file of them.
std::string format_event(const operator_event& event);
std::string format_events(const std::vector<operator_event>& events);
void write_events(const std::string& path, const std::vector<operator_event>& events);

// A journal's mark: a comment line "# KEYWORD VALUE" with one of the
// keywords "mode" (what the program did with the events) or "video" (where
// the events of a video begin) and one word as its value. A replay checks
// the marks against its own run; other comments are only comments.
struct journal_mark {
    std::string keyword;
    std::string value;
    long line = 0;
    std::size_t before_event = 0;  // the index of the event that follows it
};

// Reads an event file, and its marks into `marks` when given. Throws
// base::file_error naming the file, the line and the reason for any line
// that is not an event.
std::vector<operator_event> read_events(std::istream& in, const std::string& name,
                                        std::vector<journal_mark>* marks = nullptr);
std::vector<operator_event> read_events(const std::string& path, std::vector<journal_mark>* marks = nullptr);

}  // namespace ui
