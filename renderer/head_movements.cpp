#include "renderer/head_movements.h"

#include "base/errors.h"
#include "base/input_file.h"

#include <array>
#include <sstream>

namespace renderer {

namespace {

std::int32_t little_endian_int32(const unsigned char* bytes) {
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::vector<head_movement> read_head_movements(std::istream& in, const std::string& name) {
    std::vector<head_movement> movements;
    std::array<char, 8> record{};
    while (in.read(record.data(), record.size())) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
        movements.push_back({little_endian_int32(bytes), little_endian_int32(bytes + 4)});
    }
    if (in.bad()) throw base::file_error("cannot read " + name);
    return movements;
}

std::vector<head_movement> read_head_movements(const std::filesystem::path& path) {
    std::istringstream in(base::read_whole_file(path));
    return read_head_movements(in, path.string());
}

}  // namespace renderer
