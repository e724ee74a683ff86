#include "tracker/video_list.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace tracker {

std::vector<std::string> read_video_list(std::istream& in, const std::string& name) {
    std::vector<std::string> entries;
    std::string entry;
    while (in >> entry) entries.push_back(entry);
    if (in.bad()) throw base::file_error(name + ": read error in video list");
    return entries;
}

std::vector<std::string> read_video_list(const std::string& path) {
    std::istringstream in(base::read_whole_file(path));
    return read_video_list(in, path);
}

std::string format_video_list(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += entry + "\n";
    return text;
}

void write_video_list(const std::string& path, const std::vector<std::string>& entries) {
    base::write_file(path, format_video_list(entries));
}

std::string as_folder(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}

std::string feature_path(const std::string& folder, const std::string& entry) {
    return as_folder(folder) + entry.substr(0, entry.find('.')) + ".txt";
}

namespace {

// One key per file: device and inode where it exists, otherwise the path
// with its links followed and its "." and ".." resolved.
std::string file_key(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    return "path " + base::follow_links(path).lexically_normal().string();
}

std::string quoted(const std::string& entry) { return "'" + base::printable(entry) + "'"; }

}  // namespace

void check_feature_files(const std::string& list_name, const std::string& folder,
                         const std::vector<std::string>& entries) {
    std::unordered_map<std::string, std::size_t> writer, video;  // file -> entry index
    std::vector<std::string> features(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        features[i] = feature_path(folder, entries[i]);
        const auto [first, fresh] = writer.emplace(file_key(features[i]), i);
        if (!fresh)
            throw base::file_error(list_name + ": entries " + quoted(entries[first->second]) + " and " +
                                   quoted(entries[i]) + " would both write " +
                                   base::printable(features[i]) + "; rename one of the videos");
        video.emplace(file_key(as_folder(folder) + entries[i]), i);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto found = video.find(file_key(features[i]));
        if (found == video.end() || found->second == i) continue;
        throw base::file_error(list_name + ": the feature file of entry " + quoted(entries[i]) + ", " +
                               base::printable(features[i]) + ", is the video of entry " +
                               quoted(entries[found->second]));
    }
}

}  // namespace tracker
