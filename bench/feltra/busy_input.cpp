#include "busy_input.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int label_count = 3000;
constexpr int nod_count = 800;

std::ofstream create(const std::filesystem::path& path, std::ios::openmode mode = std::ios::out) {
    std::ofstream out(path, mode);
    if (!out) throw std::runtime_error(path.string() + ": cannot create");
    return out;
}

void put_int32_le(std::ofstream& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const char bytes[4] = {char(u & 0xff), char(u >> 8 & 0xff), char(u >> 16 & 0xff), char(u >> 24 & 0xff)};
    out.write(bytes, 4);
}

}  // namespace

void write_busy_input(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream recout = create(dir / "recout_short");
    recout << "#!MLF!#\n\"*/full.lab\"\n";
    for (int i = 0; i < label_count; ++i) {
        const long long start_frame = i * 8248LL / label_count;
        recout << start_frame * 400000 << ' ' << start_frame * 400000 + 2000000 << " GESTURE_" << i % 7 << '\n';
        // 3 to 9 rows: many replays end by themselves, the longer ones are cut.
        const int rows = 3 + i % 7;
        std::ofstream t = create(dir / (std::to_string(i) + ".dat"));
        t << rows << " 0 0 0\n";
        for (int j = 0; j < rows; ++j)
            t << (j * 13 + i) % 120 - 60 << ' ' << (j * 29 + i) % 200 << ' ' << (j * 17 + i) % 100 - 50 << ' '
              << (j * 7 + i) % 160 << '\n';
    }
    recout << '.';
    std::ofstream nods = create(dir / "head_mov_time.dat", std::ios::out | std::ios::binary);
    for (int n = 0; n < nod_count; ++n) {
        put_int32_le(nods, n * 10);
        put_int32_le(nods, n * 10 + 4 + n % 6);
    }
}
