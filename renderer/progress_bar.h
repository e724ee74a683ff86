#pragma once
#include <cstdio>

namespace renderer {

// A one-line bar on stderr, drawn only when stderr is a terminal, so logs
// and pipes get no carriage-return noise.
struct progress_bar {
    bool enabled = false;
    int total = 0;
    int shown_percent = -1;
};

progress_bar make_progress_bar(int total);
void show_progress(progress_bar& bar, int done);
void end_progress(progress_bar& bar);
// Clears the bar's line so another line can be printed on the terminal; the
// next show_progress draws it again.
void clear_progress(progress_bar& bar);

}  // namespace renderer
