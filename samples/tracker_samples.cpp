#include "samples.h"

void make_tracker_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
}
