#include "tracker/feature_output.h"

#include <cstdio>

namespace tracker {

namespace {

// printf into a string, however long the numbers get.
template <typename... Values>
void append_formatted(std::string& out, const char* format, Values... values) {
    const std::size_t start = out.size();
    for (std::size_t room = 256;; room *= 2) {
        out.resize(start + room);
        const int length = std::snprintf(out.data() + start, room, format, values...);
        if (length >= 0 && static_cast<std::size_t>(length) < room) {
            out.resize(start + static_cast<std::size_t>(length));
            return;
        }
    }
}

}  // namespace

std::string format_feature_line(const feature_line& l) {
    std::string out;
    append_formatted(out, "%f %f %f %f %f %f %f %f\n", double(l[0]), double(l[1]), double(l[2]), double(l[3]),
                     double(l[4]), double(l[5]), double(l[6]), double(l[7]));
    return out;
}

// Positions in pixels of the original video (the tracker works on the
// half-size image) and velocities in those pixels per second (the filters
// count a frame as 0.04 time units).
std::string format_csv(const std::vector<feature_line>& lines, double fps) {
    std::string out = "frame,time_s,left_x,left_y,left_vx,left_vy,right_x,right_y,right_vx,right_vy\n";
    const double speed = 2 * 0.04 * fps;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const feature_line& l = lines[i];
        append_formatted(out, "%zu,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f\n", i, double(i) / fps,
                         2 * double(l[0]), 2 * double(l[1]), speed * double(l[2]), speed * double(l[3]),
                         2 * double(l[4]), 2 * double(l[5]), speed * double(l[6]), speed * double(l[7]));
    }
    return out;
}

}  // namespace tracker
