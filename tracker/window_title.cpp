#include "tracker/window_title.h"

#include "tracker/operator_input.h"

#include <cmath>

namespace tracker {

// "Test - VIDEO - frame i of N - MODE - KEYS"; an empty stage is the tracked
// frame's own.
void show_title(lumeo_state& state, const std::string& stage) {
    if (!state.session.window_open) return;
    std::string title = std::string(ui::window_name) + " - " + state.entry;
    const double count = frame_count(state.frames);
    if (stage.empty()) {
        title += " - frame " + std::to_string(state.frame_index + 1);
        if (std::isfinite(count) && count > 0) title += " of " + std::to_string(static_cast<long long>(count));
        title += " - " + frame_keys(state);
    } else {
        title += " - " + stage;
    }
    ui::set_title(state.session, title);
}

}  // namespace tracker
