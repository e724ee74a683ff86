// Sample input for feltra: a recognition output of 24 gestures about ten
// seconds apart, one hand trajectory per gesture (waves, raises and circles)
// and head nods in between, so the demo video shows both the head and the
// hands moving.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "samples.h"

#include "../renderer/input_writers.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int gesture_count = 24;

int start_frame_of_gesture(int i) { return 100 + 250 * i + (i % 3) * 40; }

// Rows of right_dx right_dy left_dx left_dy: offsets from the rest pose, doubled
// (feltra halves them), positive dy meaning up.
std::vector<std::vector<int>> gesture_rows(int i) {
    const int kind = i % 3;
    const int rows = 70 + (i % 4) * 15;
    std::vector<std::vector<int>> out;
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
        out.push_back({rdx, rdy, ldx, ldy});
    }
    return out;
}

void write_recognition_output(const std::filesystem::path& dir) {
    static const char* const names[] = {"WAVE", "RAISE_BOTH", "CIRCLE"};
    std::ofstream out = renderer::create_input_file(dir / "recout_short");
    out << "#!MLF!#\n\"*/full.lab\"\n";
    for (int i = 0; i < gesture_count; ++i) {
        // Frame f starts at f * 400000 units; a little offset shows the rounding.
        const long long start = start_frame_of_gesture(i) * 400000LL + 100000;
        out << start << ' ' << start + 30000000 << ' ' << names[i % 3] << '\n';
    }
    out << '.';
}

void write_trajectories(const std::filesystem::path& dir) {
    for (int i = 0; i < gesture_count; ++i) {
        const auto rows = gesture_rows(i);
        std::ofstream out = renderer::create_input_file(dir / (std::to_string(i) + ".dat"));
        out << rows.size() << " 0 0 0\n";
        for (const auto& r : rows) out << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3] << '\n';
    }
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
