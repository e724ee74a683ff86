#pragma once
// The video list and the paths built from its entries.
#include <istream>
#include <string>
#include <vector>

namespace tracker {

// Entries are runs of non-white-space characters, separated by any white space.
std::vector<std::string> read_video_list(std::istream& in, const std::string& name);
std::vector<std::string> read_video_list(const std::string& path);

// One entry a line, as read_video_list reads it back; and the file of them.
std::string format_video_list(const std::vector<std::string>& entries);
void write_video_list(const std::string& path, const std::vector<std::string>& entries);

// The folder with a trailing '/', so that an entry can be put after it.
std::string as_folder(const std::string& folder);

// folder + entry cut before its first '.', + ".txt"; the cut is made in the
// entry only, so a dot in the folder's name is harmless.
std::string feature_path(const std::string& folder, const std::string& entry);

// Refuses a list in which one file would be written twice or written over a
// listed video: two entries with one feature file (s01.take1.avi and
// s01.take2.avi both give s01.txt, and so does an entry listed twice), or an
// entry's feature file that another entry names as its video. Paths count as
// one file when they name it through links too. Throws base::file_error
// naming the list and both entries. An entry whose feature file is its own
// video is left to the run, which skips it.
void check_feature_files(const std::string& list_name, const std::string& folder,
                         const std::vector<std::string>& entries);

}  // namespace tracker
