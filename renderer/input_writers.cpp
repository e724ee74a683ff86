/*
 * Turns head movements and trajectories into the contents of their files; each write function
 * passes the finished string to base::write_file in one call.
 */
#include "renderer/input_writers.h"

#include "base/byte_order.h"
#include "base/output_file.h"

#include <cstdint>

namespace renderer {

std::string head_movement_bytes(const std::vector<head_movement>& movements) {
    std::string bytes;
    bytes.reserve(movements.size() * 8);
    for (const head_movement& m : movements)
        for (const std::int32_t v : {m.start_frame, m.end_frame})
            base::append_little_endian(bytes, v);
    return bytes;
}

void write_head_movements(const std::filesystem::path& path, const std::vector<head_movement>& movements) {
    base::write_file(path, head_movement_bytes(movements));
}

std::string trajectory_text(const trajectory& t) {
    std::string text = std::to_string(t.rows()) + " 0 0 0\n";
    // The right hand comes first in each row. A trajectory of two rows gives "2 0 0 0" and two
    // lines.
    for (int j = 0; j < t.rows(); ++j)
        text += std::to_string(t.right_dx[j]) + ' ' + std::to_string(t.right_dy[j]) + ' ' +
                std::to_string(t.left_dx[j]) + ' ' + std::to_string(t.left_dy[j]) + '\n';
    return text;
}

void write_trajectory(const std::filesystem::path& path, const trajectory& t) {
    base::write_file(path, trajectory_text(t));
}

}  // namespace renderer
