#include "spotter/result_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

void write_result_file(const std::string& path, const std::vector<detection>& detections) {
    const std::string temp = path + ".korvid-" + std::to_string(::getpid()) + ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) throw result_file_error("cannot write " + path + ": " + std::strerror(errno));
        for (const detection& d : detections) out << format_detection(d);
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            throw result_file_error("cannot write " + path + ": " + std::strerror(errno));
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        const std::string reason = ec.message();
        std::filesystem::remove(temp, ec);
        throw result_file_error("cannot replace " + path + ": " + reason);
    }
}
