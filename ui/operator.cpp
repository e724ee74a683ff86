#include "operator.h"

#include <opencv2/highgui.hpp>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

void deliver_click(operator_session& session, int x, int y) {
    record(session, click_event(x, y));
    if (session.on_click) session.on_click(x, y);
}

void on_mouse(int event, int x, int y, int, void* data) {
    handle_mouse(*static_cast<operator_session*>(data), event, x, y);
}

// The journal is created fresh: an existing file may hold an earlier
// session's clicks, which must never be overwritten or mixed into.
std::FILE* create_journal(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (file != nullptr) return file;
    if (errno == EEXIST)
        throw std::runtime_error(path + ": journal file already exists; record into a new file "
                                        "(replay this one to continue its session)");
    throw std::runtime_error(path + ": cannot create journal file: " + std::strerror(errno));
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
        deliver_click(session, x, y);
}

void open_session(operator_session& session, const operator_options& options) {
    session.options = options;
    if (!options.replay_file.empty()) session.replay = read_events(options.replay_file);
    session.next_event = 0;
    if (!options.record_file.empty()) session.journal.reset(create_journal(options.record_file));
    if (options.use_window && display_available()) {
        cv::namedWindow(window_name, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
        cv::setMouseCallback(window_name, on_mouse, &session);
        session.window_open = true;
    }
}

void show(operator_session& session, const cv::Mat& image) {
    if (session.window_open) cv::imshow(window_name, image);
}

void record(operator_session& session, const operator_event& event) {
    if (!session.journal) return;
    const std::string line = format_event(event) + "\n";
    if (std::fputs(line.c_str(), session.journal.get()) == EOF ||
        std::fflush(session.journal.get()) != 0)
        throw std::runtime_error(session.options.record_file +
                                 ": cannot write journal: " + std::strerror(errno));
}

int wait_key(operator_session& session) {
    while (session.next_event < session.replay.size()) {
        const operator_event event = session.replay[session.next_event++];
        if (event.type == operator_event::kind::click) {
            deliver_click(session, event.x, event.y);
            continue;
        }
        record(session, event);
        return event.code;
    }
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
