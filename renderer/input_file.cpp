/*
 * Opens a file for reading and turns a failure into an exception with the path and, where known,
 * the system's reason.
 */
#include "input_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace renderer {

std::ifstream open_input(const std::filesystem::path& path, std::ios::openmode mode) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(path.string() + ": is a directory, not a file");
    // Cleared so that an errno left by an earlier call is not reported.
    errno = 0;
    std::ifstream in(path, mode);
    if (!in) {
        const int reason = errno;
        throw std::runtime_error(path.string() + ": cannot open for reading" +
                                 (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
    }
    return in;
}

}  // namespace renderer
