#pragma once
#include <filesystem>
#include <fstream>

namespace renderer {

// Opens an input file, throwing std::runtime_error naming it and the reason
// (missing, a directory, unreadable) when it cannot be read.
std::ifstream open_input(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);

}  // namespace renderer
