/*
 * Decodes a stream of 8-byte records into head movements; the path overload loads the whole file
 * into memory first.
 */
#include "renderer/head_movements.h"

#include "base/byte_order.h"
#include "base/errors.h"
#include "base/input_file.h"

#include <array>
#include <sstream>

namespace renderer {

std::vector<head_movement> read_head_movements(std::istream& in, const std::string& name) {
    std::vector<head_movement> movements;
    std::array<char, 8> record{};
    // A last read of fewer than 8 bytes sets failbit, which ends the loop before the partial
    // record is used.
    while (in.read(record.data(), record.size())) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
        movements.push_back(
            {base::read_little_endian<std::int32_t>(bytes), base::read_little_endian<std::int32_t>(bytes + 4)});
    }
    // Reaching the end does not set badbit, so only a real read failure throws.
    if (in.bad()) throw base::file_error("cannot read " + name);
    return movements;
}

std::vector<head_movement> read_head_movements(const std::filesystem::path& path) {
    std::istringstream in(base::read_whole_file(path));
    return read_head_movements(in, path.string());
}

}  // namespace renderer
