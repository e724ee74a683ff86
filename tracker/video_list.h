#pragma once
// The video list and the paths built from its entries.
#include "base/file_roles.h"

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

// The CSV beside a feature file: the same name with ".csv".
std::string csv_path(const std::string& feature_path);

// Declares what tracking the list's videos reads and writes: each entry's
// video as an input, its feature file (and, with `csv`, its CSV) as outputs,
// named with the entry in messages. An entry whose feature file or CSV is its
// own video writes nothing (the run skips it), so it declares no output.
void declare_list_files(base::file_roles& files, const std::string& folder, const std::vector<std::string>& entries,
                        bool csv);

}  // namespace tracker
