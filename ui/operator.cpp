#include "operator.h"

#include <opencv2/highgui.hpp>

#include <X11/Xlib.h>

#include <cstdlib>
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

void open_session(operator_session& session, const operator_options& options) {
    session.options = options;
    if (options.use_window && display_available()) {
        cv::namedWindow(window_name, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
        session.window_open = true;
    }
}

void show(operator_session& session, const cv::Mat& image) {
    if (session.window_open) cv::imshow(window_name, image);
}

int wait_key(operator_session& session) {
    if (!session.window_open) throw std::runtime_error("no display to wait for a key in");
    return cv::waitKey(0);
}

}  // namespace ui
