#include "spotter/result_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

void write_result_file(const std::string& path, const std::vector<detection>& detections) {
    const std::string temp = path + ".korvid-" + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) throw result_file_error("cannot create " + temp + ": " + std::strerror(errno));
        for (const detection& d : detections) out << format_detection(d);
        out.close();
        if (!out) {
            std::filesystem::remove(temp);
            throw result_file_error("cannot write " + temp + ": " + std::strerror(errno));
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp);
        throw result_file_error("cannot replace " + path + ": " + ec.message());
    }
}
