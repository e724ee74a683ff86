#pragma once
// The operator layer shared by the interactive programs: the window "Test",
// its keys and its clicks, either live from a HighGUI window or replayed
// from an event file, optionally journalled to a file as they happen.
#include "ui/events.h"
#include "ui/journal.h"

#include "base/file_roles.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* window_name = "Test";

struct operator_options {
    std::string replay_file;  // events come from here first, when set
    std::string record_file;  // every event is written here, when set
    // Without record_file: every event is written to a new file
    // PREFIX-YYYYMMDD-HHMMSS.events in this folder, when set.
    std::string journal_folder;
    std::string journal_prefix = "session";
    bool use_window = true;  // false: never open a window
    // The window shows images this many times larger; clicks are mapped
    // back to image pixels before anything sees or journals them.
    int zoom = 1;
    // What the program does with the events ("plain", "assist"), when it
    // matters: journalled as "# mode MODE" at the start, and a replay whose
    // journal was recorded in another mode is refused. A journal without a
    // mode line (older journals, hand-written ones) replays in any mode.
    std::string mode;
};

// The window's mouse handler keeps a pointer to the session, so a session
// must stay where it is once open_session has run; its end detaches the
// handler from the window, which may stay open.
struct operator_session {
    operator_session() = default;
    operator_session(const operator_session&) = delete;
    operator_session& operator=(const operator_session&) = delete;
    ~operator_session();

    operator_options options;
    bool window_open = false;
    std::function<void(int x, int y)> on_click;  // left presses during waits
    // Right presses during waits; while it is unset they are ignored and not
    // journalled.
    std::function<void(int x, int y)> on_right_click;
    std::vector<operator_event> replay;          // events still to be replayed
    std::size_t next_event = 0;
    std::vector<journal_mark> replay_marks;      // the replay's "# video ENTRY" lines
    std::size_t next_mark = 0;
    std::string video;                           // the entry begun last, for messages
    ui::journal journal;
    int double_click_pending = 0;  // the double-click event just seen; see handle_mouse
    cv::Point double_click_at;
};

// Declares the journal to replay and the one to record, when named.
void declare_session_files(base::file_roles& files, const operator_options& options);

// True when a window can be opened (an X display is reachable).
bool display_available();

// Reads the replay file (refused when it was recorded in another mode),
// creates the journal (never over an existing file) and opens the window
// "Test" when options.use_window and a display exist. Throws
// base::file_error naming the file and the reason on failure (a format_error
// for a replay recorded in another mode).
void open_session(operator_session& session, const operator_options& options);

// Writes out and closes the journal; throws when its last lines cannot be
// written.
void close_session(operator_session& session);

// Shows the image in the window (zoomed), when one is open.
void show(operator_session& session, const cv::Mat& image);

// Sets the window's title, when one is open.
void set_title(operator_session& session, const std::string& title);

// Waits for one key and returns its code; clicks during the wait go to
// session.on_click (right presses to on_right_click). Replayed events come
// first; once they run out the wait goes on live in the window. With a
// delay in milliseconds, a live wait that ends without a key returns -1, and
// that is journalled as 'key -1' like a key, so that a replay ends the same
// waits the same way; replayed waits never time out. Every event is
// journalled. Throws base::file_error when no source of events is left.
int wait_key(operator_session& session, int delay_ms = 0);

// Lets the operator drag rectangles over the image (OpenCV's ROI
// selection: space or enter ends one, Esc ends the selection) and returns
// them in image pixels. Each is journalled as 'rect X Y W H', the end as
// 'key 32'; a replay takes them from there.
std::vector<cv::Rect> select_rects(operator_session& session, const cv::Mat& image);

// The window's mouse handler, given window pixels: a left (right) press or
// double click is a click (an rclick), mapped back to image pixels,
// journalled, then passed to session.on_click (on_right_click); everything
// else is ignored.
void handle_mouse(operator_session& session, int event, int x, int y);

// Writes an operator's event to the journal, when one is open; it is on disk
// when this returns. Replayed events are journalled by wait_key, written out
// at each key and synced in blocks.
void record(operator_session& session, const operator_event& event);

// A comment line ("# TEXT") in the journal for a person who reads or edits
// it; a replay skips it. It goes out with the next event.
void note(operator_session& session, const std::string& text);

// Marks where the events of a video begin: "# video ENTRY" in the journal.
// Where the replay holds such a line at this point, it must name the same
// entry; a replay whose next events belong to another video, or whose
// events of the video before were not all used, is refused (base::format_error
// naming the replay file and line). wait_key and select_rects refuse to run
// into the next video's events likewise.
void begin_video(operator_session& session, const std::string& entry);

}  // namespace ui
