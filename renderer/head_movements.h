#pragma once
// "head_mov_time.dat": a bare sequence of 8-byte records, each two signed
// little-endian 32-bit frame numbers (start, end). The head moves on the
// frames start to end - 1.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace renderer {

struct head_movement {
    std::int32_t start_frame = 0;
    std::int32_t end_frame = 0;
};

// Reads every whole record; trailing bytes that do not fill a record are ignored.
std::vector<head_movement> read_head_movements(std::istream& in, const std::string& name);
// Throws base::file_error naming the file when it cannot be opened or read.
std::vector<head_movement> read_head_movements(const std::filesystem::path& path);

}  // namespace renderer
