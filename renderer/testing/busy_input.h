#pragma once
#include <filesystem>

// A busy feltra input in dir: thousands of labels whose replays follow each
// other closely and are often cut, and hundreds of head nods.
void write_busy_input(const std::filesystem::path& dir);
