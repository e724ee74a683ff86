#pragma once
#include <string>

namespace labels {

// One labelled time segment; times in 100 ns units (seconds x 10,000,000).
struct Segment {
    double start = 0;
    double end = 0;
    std::string label;

    friend bool operator==(const Segment&, const Segment&) = default;
};

}  // namespace labels
