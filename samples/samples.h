#pragma once
// Writers of the sample data that `make demo` runs the programs on. Each
// writes into its own subfolder of the given directory and is deterministic.
#include <filesystem>

void make_label_samples(const std::filesystem::path& dir);
void make_spotter_samples(const std::filesystem::path& dir);
void make_renderer_samples(const std::filesystem::path& dir);
void make_tracker_samples(const std::filesystem::path& dir);
