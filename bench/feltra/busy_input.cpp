/*
 * Generates a crowded input folder: a list of 3000 timed labels, one numbered .dat file of rows
 * for each label, and a list of 800 head movements. Everything is computed from loop indices, so
 * repeated runs give the same data.
 */
#include "busy_input.h"

#include "input_writers.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int label_count = 3000;
constexpr int nod_count = 800;

}  // namespace

void write_busy_input(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream recout = renderer::create_input_file(dir / "recout_short");
    recout << "#!MLF!#\n\"*/full.lab\"\n";
    for (int i = 0; i < label_count; ++i) {
        // Spreads the labels evenly over 8248 frames: label 1 starts at 2, label 2999 at 8245. The
        // LL keeps the product with 400000 in 64 bits, since 8245 * 400000 exceeds a 32-bit int.
        const long long start_frame = i * 8248LL / label_count;
        recout << start_frame * 400000 << ' ' << start_frame * 400000 + 2000000 << " GESTURE_" << i % 7 << '\n';
        // 3 to 9 rows: many replays end by themselves, the longer ones are cut.
        const int rows = 3 + i % 7;
        std::ofstream t = renderer::create_input_file(dir / (std::to_string(i) + ".dat"));
        t << rows << " 0 0 0\n";
        for (int j = 0; j < rows; ++j)
            t << (j * 13 + i) % 120 - 60 << ' ' << (j * 29 + i) % 200 << ' ' << (j * 17 + i) % 100 - 50 << ' '
              << (j * 7 + i) % 160 << '\n';
    }
    recout << '.';
    std::vector<renderer::head_movement> nods;
    for (int n = 0; n < nod_count; ++n) nods.push_back({n * 10, n * 10 + 4 + n % 6});
    renderer::write_head_movements(dir / "head_mov_time.dat", nods);
}
