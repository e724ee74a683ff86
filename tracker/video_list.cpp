/*
 * Reads a list of videos into entries, writes such a list back as text, and derives from an entry
 * the names of the files that tracking it produces. Both readers share the stream version. The
 * output paths start from the entry: feature_path() gives the feature file and csv_path() is
 * applied to its result, as declare_list_files() does when it registers the paths.
 */
#include "tracker/video_list.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_file.h"

#include <filesystem>
#include <sstream>

namespace tracker {

std::vector<std::string> read_video_list(std::istream& in, const std::string& name) {
    std::vector<std::string> entries;
    std::string entry;
    while (in >> entry) entries.push_back(entry);
    // The loop stops at the end of the list and at a read error alike; only bad() tells a cut-off
    // list from a complete one.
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
    // Folder "clips" and entry "walk.cam1.avi" give "clips/walk.txt"; an entry without a dot is
    // kept whole.
    return as_folder(folder) + entry.substr(0, entry.find('.')) + ".txt";
}

std::string csv_path(const std::string& feature_path) {
    // Swaps the last four characters unseen, so the argument must end in ".txt", as feature_path()
    // makes it.
    return feature_path.substr(0, feature_path.size() - 4) + ".csv";
}

void declare_list_files(base::file_roles& files, const std::string& folder, const std::vector<std::string>& entries,
                        bool csv) {
    for (const std::string& entry : entries) {
        const std::string video = as_folder(folder) + entry;
        base::add_input(files, "video", video);
        const std::string feature = feature_path(folder, entry);
        // The CSV counts only when one is wanted: entry "walk.csv" without csv still declares
        // walk.txt.
        const bool own_video = base::reach_same_file(feature, video) ||
                               (csv && base::reach_same_file(csv_path(feature), video));
        if (own_video) continue;
        const std::string of_entry = " of entry '" + base::printable(entry) + "'";
        base::add_output(files, "feature file", feature).shown = base::printable(feature) + of_entry;
        if (csv) base::add_output(files, "CSV file", csv_path(feature)).shown = base::printable(csv_path(feature)) + of_entry;
    }
}

}  // namespace tracker
