#pragma once
// The video list and the paths built from its entries.
#include <istream>
#include <string>
#include <vector>

namespace tracker {

// Entries are runs of non-white-space characters, separated by any white space.
std::vector<std::string> read_video_list(std::istream& in, const std::string& name);
std::vector<std::string> read_video_list(const std::string& path);

// The folder with a trailing '/', so that an entry can be put after it.
std::string as_folder(const std::string& folder);

// folder + entry cut before its first '.', + ".txt"; the cut is made in the
// entry only, so a dot in the folder's name is harmless.
std::string feature_path(const std::string& folder, const std::string& entry);

}  // namespace tracker
