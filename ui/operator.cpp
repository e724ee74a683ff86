/*
 * Runs an operator's session in one window, taking events from a replayed journal first and from
 * the live operator once those run out. open_session() must come first: it loads the replay,
 * starts the new journal and opens the window if a display answers. wait_key() and select_rects()
 * then consume replayed events through the shared next_event index, while begin_video() and
 * refuse_next_video() hold that index against the video marks. Replayed and live clicks both pass
 * through deliver_click(), so the handlers see them alike. The window keeps a pointer to the
 * session, which must therefore stay at its address while the window is open.
 */
#include "ui/operator.h"

#include "base/errors.h"

#include <opencv2/highgui.hpp>
#include <opencv2/imgproc.hpp>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace ui {

// A set DISPLAY does not prove that a server answers, so a connection is opened and closed again
// as a test.
bool display_available() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

// A dated journal is not declared: its name is settled only when it is created, and it never
// replaces an existing file.
void declare_session_files(base::file_roles& files, const operator_options& options) {
    if (!options.replay_file.empty()) base::add_input(files, "journal to replay", options.replay_file);
    if (!options.record_file.empty()) base::add_output(files, "journal", options.record_file);
}

namespace {

// An operator's click is on disk before it is acted on; a replayed one is
// already in the replay file and goes out with the next block.
void deliver_click(operator_session& session, const operator_event& click, bool live) {
    const bool right = click.type == operator_event::kind::rclick;
    // A right click nobody handles is dropped before it is journaled; a left click is journaled
    // even without a handler.
    if (right && !session.on_right_click) return;
    const std::string line = format_event(click);
    if (live) session.journal.append_now(line);
    else session.journal.append_later(line);
    const auto& handler = right ? session.on_right_click : session.on_click;
    if (handler) handler(click.x, click.y);
}

// Window pixels to image pixels: the image pixel under the pointer.
int unzoom(int value, int zoom) {
    if (zoom <= 1) return value;
    // Rounds down on both sides of zero. At zoom 3, 7 gives 2 and -1 gives -1; plain division
    // would turn -1 into 0 and move a click outside the image onto its first pixel.
    return value >= 0 ? value / zoom : -((-value + zoom - 1) / zoom);
}

bool window_exists() {
    try {
        // A missing window shows as a negative value or as an exception, depending on the OpenCV
        // build; both mean that it is gone.
        return cv::getWindowProperty(window_name, cv::WND_PROP_AUTOSIZE) >= 0;
    } catch (const cv::Exception&) {
        return false;
    }
}

void on_mouse(int event, int x, int y, int, void* data) {
    handle_mouse(*static_cast<operator_session*>(data), event, x, y);
}

// Live from here: the replayed part of the journal reaches the disk first,
// and without a window there is no going on (`what` the window was for).
void go_live(operator_session& session, const std::string& what) {
    session.journal.flush();
    if (session.window_open) return;
    if (!session.options.replay_file.empty())
        throw base::file_error(session.options.replay_file +
                                 ": the events ran out and there is no display to go on live");
    throw base::file_error("no display to " + what);
}

void refuse_other_mode(const operator_options& options, const journal_mark& mark) {
    // A run without a mode accepts any mark; otherwise the names must match exactly.
    if (options.mode.empty() || mark.value == options.mode) return;
    throw base::format_error(options.replay_file + ":" + std::to_string(mark.line) + ": recorded in the mode '" +
                             mark.value + "', but this run is in the mode '" + options.mode +
                             "'; replay a journal in the mode it was recorded in");
}

std::string where(const operator_session& session, const journal_mark& mark) {
    return session.options.replay_file + ":" + std::to_string(mark.line) + ": ";
}

// The replay must not run past the line where the next video's events begin
// (in a program that marks its videos).
void refuse_next_video(const operator_session& session) {
    // Without a begin_video() call the video name is empty and marks are not enforced.
    if (session.video.empty() || session.next_mark >= session.replay_marks.size()) return;
    const journal_mark& mark = session.replay_marks[session.next_mark];
    // With a mark before event 12, waits may consume events up to index 11; the next wait finds
    // next_event at 12 and stops here.
    if (mark.before_event > session.next_event) return;
    throw base::format_error(where(session, mark) + "the events of video " + mark.value + " begin here, but video " +
                             session.video + " still waits for events; the journal does not fit this list");
}

}  // namespace

// The window can outlive the session, so its handler is removed before the pointer it holds goes
// stale.
operator_session::~operator_session() {
    if (!window_open) return;
    try {
        cv::setMouseCallback(window_name, nullptr, nullptr);
    } catch (const cv::Exception&) {
        // The window is already gone, and with it the handler.
    }
}

// Qt reports a second quick press near the first as a double click; it is
// still a press the operator made, so it counts. Some builds follow it with
// an ordinary press at the same place for the same physical press, which
// must not count twice.
void handle_mouse(operator_session& session, int event, int x, int y) {
    // Movement returns before the double-click state is touched, so a move between a double click
    // and its echo does not hide the echo.
    if (event == cv::EVENT_MOUSEMOVE) return;
    const bool echo = session.double_click_at == cv::Point(x, y) &&
                      ((session.double_click_pending == cv::EVENT_LBUTTONDBLCLK && event == cv::EVENT_LBUTTONDOWN) ||
                       (session.double_click_pending == cv::EVENT_RBUTTONDBLCLK && event == cv::EVENT_RBUTTONDOWN));
    const bool double_click = event == cv::EVENT_LBUTTONDBLCLK || event == cv::EVENT_RBUTTONDBLCLK;
    // Updated even for an echo, which clears the pending double click: a further press at the same
    // place counts again.
    session.double_click_pending = double_click ? event : 0;
    session.double_click_at = cv::Point(x, y);
    if (echo) return;
    const int zoom = session.options.zoom;
    if (event == cv::EVENT_LBUTTONDOWN || event == cv::EVENT_LBUTTONDBLCLK)
        deliver_click(session, click_event(unzoom(x, zoom), unzoom(y, zoom)), true);
    else if (event == cv::EVENT_RBUTTONDOWN || event == cv::EVENT_RBUTTONDBLCLK)
        deliver_click(session, rclick_event(unzoom(x, zoom), unzoom(y, zoom)), true);
}

void open_session(operator_session& session, const operator_options& options) {
    session.options = options;
    session.replay.clear();
    session.replay_marks.clear();
    if (!options.replay_file.empty()) {
        std::vector<journal_mark> marks;
        session.replay = read_events(options.replay_file, &marks);
        for (journal_mark& mark : marks) {
            // A mode mark is checked at once and dropped; the others stay in file order for
            // begin_video() to match.
            if (mark.keyword != "mode") session.replay_marks.push_back(std::move(mark));
            else refuse_other_mode(options, mark);
        }
    }
    session.next_event = 0;
    session.next_mark = 0;
    // The journal is created only after the replay was read and accepted, so a bad replay file
    // leaves no new journal behind. An explicit file takes precedence over the dated folder.
    if (!options.record_file.empty())
        session.journal.create(options.record_file);
    else if (!options.journal_folder.empty())
        session.journal.create_dated(options.journal_folder, options.journal_prefix, std::time(nullptr));
    if (!options.mode.empty()) note(session, "mode " + options.mode);
    if (options.use_window && display_available()) {
        cv::namedWindow(window_name, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
        cv::setMouseCallback(window_name, on_mouse, &session);
        session.window_open = true;
    }
}

void show(operator_session& session, const cv::Mat& image) {
    if (!session.window_open) return;
    const int zoom = session.options.zoom;
    if (zoom <= 1) return cv::imshow(window_name, image);
    cv::Mat zoomed;
    // Nearest-neighbour scaling repeats whole pixels, so each block on screen is one image pixel,
    // the one unzoom() finds for a click.
    cv::resize(image, zoomed, cv::Size(), zoom, zoom, cv::INTER_NEAREST);
    cv::imshow(window_name, zoomed);
}

void set_title(operator_session& session, const std::string& title) {
    if (session.window_open) cv::setWindowTitle(window_name, title);
}

void close_session(operator_session& session) { session.journal.close(); }

void record(operator_session& session, const operator_event& event) {
    session.journal.append_now(format_event(event));
}

// Held back, not synced: a mark reaches the file with the events that follow it or at the next
// flush.
void note(operator_session& session, const std::string& text) { session.journal.append_later("# " + text); }

// Checks that the replay stands at this video's mark and moves past it. Once the marks are used
// up, or without a replay, there is nothing to check.
void begin_video(operator_session& session, const std::string& entry) {
    if (session.next_mark < session.replay_marks.size()) {
        const journal_mark& mark = session.replay_marks[session.next_mark];
        // Before anything has been replayed, no earlier video can have left events behind, so the
        // second check is waived.
        const bool first = session.next_mark == 0 && session.next_event == 0;
        if (mark.before_event == session.next_event && mark.value != entry)
            throw base::format_error(where(session, mark) + "the events from here were recorded for video " +
                                     mark.value + ", but the list's entry here is " + entry +
                                     "; the journal does not fit this list");
        // If the mark stands before event 12 and only 9 were consumed, the previous video asked
        // for three events fewer than were recorded, and the replay no longer fits.
        if (mark.before_event > session.next_event && !first)
            throw base::format_error(where(session, mark) + "video " + session.video +
                                     " left events of its own unused before this line; the journal does not fit "
                                     "this list");
        if (mark.before_event == session.next_event) ++session.next_mark;
    }
    session.video = entry;
    note(session, "video " + entry);
}

// Returns the next key, delivering the clicks that come before it. Replayed keys return at once
// whatever delay_ms says; a live wait runs on_mouse() inside cv::waitKey(), so clicks are
// journaled ahead of the key that ends the wait.
int wait_key(operator_session& session, int delay_ms) {
    while (session.next_event < session.replay.size()) {
        refuse_next_video(session);
        // The index moves on before the event is handled, so no event is delivered twice.
        const operator_event event = session.replay[session.next_event++];
        if (event.type == operator_event::kind::rect) continue;  // belongs to no key wait
        if (event.type != operator_event::kind::key) {
            deliver_click(session, event, false);
            continue;
        }
        session.journal.append_later(format_event(event));
        session.journal.write_held_lines();
        return event.code;
    }
    go_live(session, "wait for a key in");
    // Zero makes OpenCV wait without a limit, so negative delays are mapped to it.
    const int code = cv::waitKey(delay_ms > 0 ? delay_ms : 0);
    // A negative code after a timed wait normally means that the time ran out; it is an error only
    // if the window is gone. An untimed wait has no such excuse.
    if (code < 0 && (delay_ms <= 0 || !window_exists()))
        throw base::file_error("the window \"Test\" was closed");
    // A timeout is recorded as well, as key -1, so that a replay gets the same answer at this
    // wait.
    record(session, key_event(code));
    return code;
}

// Collects rectangles up to the key that ends the selection. If the replay runs out before that
// key, the rectangles read so far are kept and the live selection adds to them.
std::vector<cv::Rect> select_rects(operator_session& session, const cv::Mat& image) {
    std::vector<cv::Rect> rects;
    while (session.next_event < session.replay.size()) {
        refuse_next_video(session);
        const operator_event event = session.replay[session.next_event++];
        if (event.type == operator_event::kind::rect) {
            session.journal.append_later(format_event(event));
            rects.emplace_back(event.x, event.y, event.width, event.height);
        } else if (event.type == operator_event::kind::key) {
            session.journal.append_later(format_event(event));
            session.journal.write_held_lines();
            return rects;
        } else {
            deliver_click(session, event, false);
        }
    }
    go_live(session, "select in");
    const int zoom = std::max(1, session.options.zoom);
    cv::Mat shown = image;
    if (zoom > 1) cv::resize(image, shown, cv::Size(), zoom, zoom, cv::INTER_NEAREST);
    std::vector<cv::Rect> selected;
    cv::selectROIs(window_name, shown, selected, true, false);
    // The selection replaced the window's mouse handler.
    cv::setMouseCallback(window_name, on_mouse, &session);
    for (const cv::Rect& r : selected) {
        // The selection is in window pixels. At zoom 4, a box at (10, 9) of 7 by 6 becomes (2, 2)
        // of 1 by 1, while one only 3 wide shrinks to width 0 and is dropped.
        const cv::Rect in_image(r.x / zoom, r.y / zoom, r.width / zoom, r.height / zoom);
        if (in_image.area() == 0) continue;
        record(session, rect_event(in_image.x, in_image.y, in_image.width, in_image.height));
        rects.push_back(in_image);
    }
    // Written even when nothing was selected: the replay loop above returns only at a key, so this
    // event marks where the selection ends.
    record(session, key_event(32));
    return rects;
}

}  // namespace ui
