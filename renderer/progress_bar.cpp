/*
 * Draws a percentage bar over itself on one terminal line, with shown_percent as the memory
 * between calls: -1 means nothing is on the line.
 */
#include "renderer/progress_bar.h"

#include <unistd.h>

#include <string>

namespace renderer {

progress_bar make_progress_bar(int total) {
    return {::isatty(STDERR_FILENO) == 1, total, -1};
}

void show_progress(progress_bar& bar, int done) {
    if (!bar.enabled || bar.total <= 0) return;
    // Widened first, since done * 100 overflows an int past 21 million frames.
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / bar.total);
    // Redraws only when the whole percent changes: with 1000 frames, once every ten.
    if (percent == bar.shown_percent) return;
    bar.shown_percent = percent;
    constexpr int width = 40;
    // 37% fills 14 of the 40 cells.
    const int filled = percent * width / 100;
    const std::string bar_text = std::string(filled, '#') + std::string(width - filled, '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%% (%d/%d frames)", bar_text.c_str(), percent, done, bar.total);
    std::fflush(stderr);
}

void end_progress(progress_bar& bar) {
    if (bar.enabled && bar.shown_percent >= 0) std::fputc('\n', stderr);
}

void clear_progress(progress_bar& bar) {
    if (!bar.enabled || bar.shown_percent < 0) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    bar.shown_percent = -1;
}

}  // namespace renderer
