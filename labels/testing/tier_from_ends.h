#pragma once
// A tier for merge tests, written as interval ends in seconds with labels:
// each interval starts where the one before ended, the first at 0.
#include <string>
#include <utility>
#include <vector>

#include "labels/segment.h"

namespace labels::testing {

inline constexpr double second = 10000000.0;  // 100 ns units per second

inline std::vector<Segment> tier(const std::vector<std::pair<double, std::string>>& ends) {
    std::vector<Segment> out;
    double start = 0;
    for (const auto& [end, label] : ends) {
        out.push_back({start * second, end * second, label});
        start = end;
    }
    return out;
}

}  // namespace labels::testing
