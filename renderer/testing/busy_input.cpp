/*
 * Fills a folder with a complete, deterministic feltra input. The labels go out as one label list
 * whose terminator must follow the last label, with trajectory i written beside label i, and the
 * nods go to their own file. All values come from index arithmetic, so two runs write the same
 * data.
 */
#include "renderer/testing/busy_input.h"

#include "base/output_file.h"
#include "labels/label_file.h"
#include "renderer/input_writers.h"

#include <string>
#include <vector>

namespace {

constexpr int label_count = 3000;
constexpr int nod_count = 800;

// 3 to 9 rows: many replays end by themselves, the longer ones are cut.
renderer::trajectory busy_trajectory(int i) {
    renderer::trajectory t;
    for (int j = 0; j < 3 + i % 7; ++j) {
        t.right_dx.push_back((j * 13 + i) % 120 - 60);
        t.right_dy.push_back((j * 29 + i) % 200);
        t.left_dx.push_back((j * 17 + i) % 100 - 50);
        t.left_dy.push_back((j * 7 + i) % 160);
    }
    return t;
}

}  // namespace

void write_busy_input(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::string recout;
    labels::append_header(recout);
    for (int i = 0; i < label_count; ++i) {
        // Whole frames of 400000 units: labels 0, 1 and 2 start on frames 0, 2 and 5, the last on
        // 8245.
        const double start = (i * 8248LL / label_count) * 400000.0;
        labels::append_label_line(recout, start, start + 2000000, "GESTURE_" + std::to_string(i % 7));
        renderer::write_trajectory(dir / renderer::trajectory_file_name(i), busy_trajectory(i));
    }
    labels::append_terminator(recout);
    base::write_file(dir / "recout_short", recout);
    std::vector<renderer::head_movement> nods;
    // Lasts 4 to 9 frames, so each nod ends before the next starts and none blocks it.
    for (int n = 0; n < nod_count; ++n) nods.push_back({n * 10, n * 10 + 4 + n % 6});
    renderer::write_head_movements(dir / "head_mov_time.dat", nods);
}
