#include "samples.h"

void make_renderer_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
}
