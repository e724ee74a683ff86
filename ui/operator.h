#pragma once
// The operator layer shared by the interactive programs: the window "Test",
// its keys and its clicks, either live from a HighGUI window or replayed
// from an event file, optionally journalled to a file as they happen.
#include <opencv2/core.hpp>

#include <functional>
#include <string>

namespace ui {

inline constexpr const char* window_name = "Test";

struct operator_options {
    std::string replay_file;  // events come from here first, when set
    std::string record_file;  // every event is appended here, when set
    bool use_window = true;   // false: never open a window
};

struct operator_session {
    operator_options options;
    bool window_open = false;
    std::function<void(int x, int y)> on_click;  // left presses during waits
};

// True when a window can be opened (an X display is reachable).
bool display_available();

// Opens the window "Test" when options.use_window and a display exist.
// Throws std::runtime_error naming the file and the reason on failure.
void open_session(operator_session& session, const operator_options& options);

// Shows the image in the window, when one is open.
void show(operator_session& session, const cv::Mat& image);

// Waits for one key and returns its code; clicks during the wait go to
// session.on_click. Throws std::runtime_error when no source of events is left.
int wait_key(operator_session& session);

}  // namespace ui
