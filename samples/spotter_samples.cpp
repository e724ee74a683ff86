#include "samples.h"

void make_spotter_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
}
