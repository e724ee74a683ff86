#include "operator.h"

#include <opencv2/highgui.hpp>

#include <X11/Xlib.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace ui {

bool display_available() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

namespace {

// An operator's click is on disk before it is acted on; a replayed one is
// already in the replay file and goes out with the next block.
void deliver_click(operator_session& session, int x, int y, bool live) {
    const std::string line = format_event(click_event(x, y));
    if (live) session.journal.append_now(line);
    else session.journal.append_later(line);
    if (session.on_click) session.on_click(x, y);
}

void on_mouse(int event, int x, int y, int, void* data) {
    handle_mouse(*static_cast<operator_session*>(data), event, x, y);
}

}  // namespace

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
    if (event == cv::EVENT_MOUSEMOVE) return;
    const bool echo = session.double_click_pending && event == cv::EVENT_LBUTTONDOWN &&
                      session.double_click_at == cv::Point(x, y);
    session.double_click_pending = event == cv::EVENT_LBUTTONDBLCLK;
    session.double_click_at = cv::Point(x, y);
    if ((event == cv::EVENT_LBUTTONDOWN && !echo) || event == cv::EVENT_LBUTTONDBLCLK)
        deliver_click(session, x, y, true);
}

void open_session(operator_session& session, const operator_options& options) {
    session.options = options;
    if (!options.replay_file.empty()) session.replay = read_events(options.replay_file);
    session.next_event = 0;
    if (!options.record_file.empty())
        session.journal.create(options.record_file);
    else if (!options.journal_folder.empty())
        session.journal.create_dated(options.journal_folder, options.journal_prefix, std::time(nullptr));
    if (options.use_window && display_available()) {
        cv::namedWindow(window_name, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
        cv::setMouseCallback(window_name, on_mouse, &session);
        session.window_open = true;
    }
}

void show(operator_session& session, const cv::Mat& image) {
    if (session.window_open) cv::imshow(window_name, image);
}

void close_session(operator_session& session) { session.journal.close(); }

void record(operator_session& session, const operator_event& event) {
    session.journal.append_now(format_event(event));
}

void note(operator_session& session, const std::string& text) { session.journal.append_later("# " + text); }

int wait_key(operator_session& session) {
    while (session.next_event < session.replay.size()) {
        const operator_event event = session.replay[session.next_event++];
        if (event.type == operator_event::kind::click) {
            deliver_click(session, event.x, event.y, false);
            continue;
        }
        session.journal.append_later(format_event(event));
        return event.code;
    }
    // Live from here: the replayed part of the journal reaches the disk first.
    session.journal.flush();
    if (!session.window_open) {
        if (!session.options.replay_file.empty())
            throw std::runtime_error(session.options.replay_file +
                                     ": the events ran out and there is no display to go on live");
        throw std::runtime_error("no display to wait for a key in");
    }
    const int code = cv::waitKey(0);
    if (code < 0) throw std::runtime_error("the window \"Test\" was closed");
    record(session, key_event(code));
    return code;
}

}  // namespace ui
