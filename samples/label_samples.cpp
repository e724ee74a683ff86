#include "samples.h"

void make_label_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
}
