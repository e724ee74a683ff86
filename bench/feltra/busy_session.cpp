/*
 * Builds the three files of a session as text in memory and then writes them out. The feature
 * lines and the gesture labels take their timing from the same two schedule functions, so the
 * hands swing exactly within the labelled spans. The head tier has its own schedule, in seconds.
 */
#include "bench/feltra/busy_session.h"

#include "base/output_file.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"
#include "renderer/animation.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int gesture_count = 300;
constexpr int gesture_spacing = 27;  // frames from one gesture's start to the next
constexpr int nod_count = 100;

int gesture_start(int i) { return 5 + gesture_spacing * i; }
// Lengths run from 8 to 20 frames, below the spacing of 27, so at least 7 frames of garbage
// separate two gestures. The last one covers frames 8078 to 8085, which keeps the writes to swing
// within its frame_count elements.
int gesture_length(int i) { return 8 + i % 13; }

// Both hands near rest with a pixel of jitter, swinging out during gestures.
std::string feature_lines() {
    std::vector<double> swing(renderer::frame_count, 0);
    for (int i = 0; i < gesture_count; ++i)
        for (int j = 0; j < gesture_length(i); ++j)
            swing[gesture_start(i) + j] = 30 * std::sin(3.14159265358979 * j / gesture_length(i));
    std::string text;
    char line[160];
    for (int k = 0; k < renderer::frame_count; ++k) {
        // Repeats every 13 frames and stays within -0.5 to 0.5: frame 0 gives -0.5, frame 1 gives
        // 2 / 12 - 0.5, about -0.33.
        const double jitter = (k * 7919 % 13) / 12.0 - 0.5;
        std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f %f\n", 60 + jitter + swing[k] / 2,
                      150 - swing[k], jitter, -swing[k], 120 - jitter - swing[k], 140 - swing[k] / 3, -jitter, 0.0);
        text += line;
    }
    return text;
}

std::string gesture_labels() {
    static const char* const names[] = {"WAVE", "POINT", "RAISE"};
    constexpr double frame = 400000;
    std::string text;
    double at = 0;
    for (int i = 0; i < gesture_count; ++i) {
        // Gesture 0 starts at frame 5 and lasts 8, so its label runs from 2000000 to 5200000.
        const double start = gesture_start(i) * frame, end = (gesture_start(i) + gesture_length(i)) * frame;
        labels::append_label_line(text, at, start, "garbage");
        labels::append_label_line(text, start, end, names[i % 3]);
        at = end;
    }
    labels::append_label_line(text, at, renderer::frame_count * frame, "garbage");
    return text;
}

std::string head_tier() {
    std::vector<labels::TextGridInterval> intervals;
    double at = 0;
    for (int n = 0; n < nod_count; ++n) {
        // Nods last 0.6 to 0.76 s. The last ends at 318.56 s, before the tier's end, so the
        // closing empty interval has a positive length.
        const double start = 1.0 + 3.2 * n, end = start + 0.6 + 0.04 * (n % 5);
        intervals.push_back({at, start, ""});
        intervals.push_back({start, end, "nod"});
        at = end;
    }
    intervals.push_back({at, renderer::frame_count * 0.04, ""});
    return labels::textgrid_text("head", intervals);
}

}  // namespace

void write_busy_session(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    base::write_file(dir / "take.txt", feature_lines());
    base::write_file(dir / "gestures.lab", gesture_labels());
    base::write_file(dir / "head.TextGrid", head_tier());
}
