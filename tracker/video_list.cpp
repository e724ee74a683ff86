#include "video_list.h"

#include <fstream>
#include <stdexcept>

namespace tracker {

std::vector<std::string> read_video_list(std::istream& in, const std::string& name) {
    std::vector<std::string> entries;
    std::string entry;
    while (in >> entry) entries.push_back(entry);
    if (in.bad()) throw std::runtime_error(name + ": read error in video list");
    return entries;
}

std::vector<std::string> read_video_list(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open video list");
    return read_video_list(in, path);
}

std::string as_folder(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}

std::string feature_path(const std::string& folder, const std::string& entry) {
    return as_folder(folder) + entry.substr(0, entry.find('.')) + ".txt";
}

}  // namespace tracker
