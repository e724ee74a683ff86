#pragma once
// Writers of feltra's input files, for tests, sample data and benchmarks;
// feltra itself only reads them.
#include "head_movements.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace renderer {

// The bytes of a head-movement file: start and end of each record as
// little-endian 32-bit integers.
inline std::string head_movement_bytes(const std::vector<head_movement>& movements) {
    std::string bytes;
    for (const head_movement& m : movements)
        for (const std::int32_t v : {m.start_frame, m.end_frame})
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xff);
    return bytes;
}

// Opens a file for writing; throws naming it when it cannot be created.
inline std::ofstream create_input_file(const std::filesystem::path& path,
                                       std::ios::openmode mode = std::ios::out) {
    std::ofstream out(path, mode);
    if (!out) throw std::runtime_error(path.string() + ": cannot create");
    return out;
}

inline void write_head_movements(const std::filesystem::path& path, const std::vector<head_movement>& movements) {
    create_input_file(path, std::ios::out | std::ios::binary) << head_movement_bytes(movements);
}

}  // namespace renderer
