#pragma once
// Turning window scores into detections: a command is present while the sum
// of its two template scores stays below its threshold, and each such run
// reports the start of its best window when it ends.
#include "spotter/window_scores.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spotter {

constexpr std::uint64_t frame_time = 100000;  // 100 ns units per frame (10 ms), unless told otherwise

struct command {
    const char* word;
    int first_template;
    int second_template;
    float threshold;
};

inline constexpr std::array<command, 3> commands{{
    {"LEFT", 0, 1, 4800.0f},
    {"RIGHT", 2, 3, 3800.0f},
    {"STRAIGHT", 4, 5, 5400.0f},
}};

struct command_detector {
    bool in_run = false;
    std::int32_t best_score = 10000;
    std::int32_t best_start = 0;
};

struct detection {
    std::uint64_t time;  // best window start in 100 ns units
    const char* word;
};

// Feeds one window's summed score to a detector; returns the detection when
// this window ends a run. Times are best start frame x `frame_period`.
std::optional<detection> step_detector(command_detector& det, const command& cmd, double sum,
                                       std::int32_t window_start, std::uint64_t frame_period = frame_time);

struct detections {
    std::vector<detection> found;    // runs that ended, for the result file
    std::vector<detection> dropped;  // runs still open after the last window
};

// Runs the three detectors over all windows in order. Detections come in
// the order their runs ended, LEFT before RIGHT before STRAIGHT within one
// window; a run still open after the last window is not found but dropped.
detections detect_commands(const window_scores& scores, std::uint64_t frame_period = frame_time);

// "3500000 LEFT\n": the time in full, never wrapped to 32 bits.
std::string format_detection(const detection& d);

}  // namespace spotter
