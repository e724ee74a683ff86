// Sample input for feltra: a recognition output of 24 gestures about ten
// seconds apart, one hand trajectory per gesture (waves, raises and circles)
// and head nods in between, so the demo video shows both the head and the
// hands moving.
#include <cmath>
#include <string>
#include <vector>

#include "samples/samples.h"

#include "base/output_file.h"
#include "labels/label_file.h"
#include "renderer/input_writers.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int gesture_count = 24;

int start_frame_of_gesture(int i) { return 100 + 250 * i + (i % 3) * 40; }

// Offsets of both hands from the rest pose, doubled (feltra halves them),
// positive dy meaning up.
renderer::trajectory gesture(int i) {
    const int kind = i % 3;
    const int rows = 70 + (i % 4) * 15;
    renderer::trajectory out;
    for (int j = 0; j < rows; ++j) {
        const double t = double(j) / (rows - 1);                 // 0 to 1 over the gesture
        const double lift = std::sin(pi * t);                     // up and back down
        const double wave = std::sin(2 * pi * 3 * t);             // three waves
        int rdx = 0, rdy = 0, ldx = 0, ldy = 0;
        if (kind == 0) {  // right hand raised, waving
            rdx = int(std::lround(40 * lift + 50 * wave * lift));
            rdy = int(std::lround(260 * lift));
        } else if (kind == 1) {  // both hands raised forwards
            rdx = int(std::lround(-30 * lift));
            rdy = int(std::lround(180 * lift));
            ldx = int(std::lround(30 * lift));
            ldy = int(std::lround(200 * lift));
        } else {  // left hand circles
            ldx = int(std::lround(-70 * std::sin(2 * pi * t) * lift));
            ldy = int(std::lround(120 * lift + 60 * std::cos(2 * pi * 2 * t) * lift));
        }
        out.right_dx.push_back(rdx);
        out.right_dy.push_back(rdy);
        out.left_dx.push_back(ldx);
        out.left_dy.push_back(ldy);
    }
    return out;
}

void write_recognition_output(const std::filesystem::path& dir) {
    static const char* const names[] = {"WAVE", "RAISE_BOTH", "CIRCLE"};
    std::string text;
    labels::append_header(text);
    for (int i = 0; i < gesture_count; ++i) {
        // Frame f starts at f * 400000 units; a little offset shows the rounding.
        const double start = start_frame_of_gesture(i) * 400000.0 + 100000;
        labels::append_label_line(text, start, start + 30000000, names[i % 3]);
    }
    labels::append_terminator(text);
    base::write_file(dir / "recout_short", text);
}

void write_trajectories(const std::filesystem::path& dir) {
    for (int i = 0; i < gesture_count; ++i)
        renderer::write_trajectory(dir / renderer::trajectory_file_name(i), gesture(i));
}

// Nods of 16 to 30 frames between the gestures, and one during a gesture.
void write_nods(const std::filesystem::path& dir) {
    std::vector<renderer::head_movement> nods;
    for (int n = 0; n < 30; ++n) {
        const int start = 20 + 270 * n;
        nods.push_back({start, start + 16 + (n % 4) * 5});
    }
    renderer::write_head_movements(dir / "head_mov_time.dat", nods);
}

}  // namespace

void make_renderer_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    write_recognition_output(dir);
    write_trajectories(dir);
    write_nods(dir);
}
