#pragma once
#include <filesystem>

// A recorded session in dir, as long as feltra's default video: take.txt
// (lumeo's feature lines for 8248 frames), gestures.lab (300 gestures with
// garbage between them) and head.TextGrid (100 nods).
void write_busy_session(const std::filesystem::path& dir);
