/*
 * Plans the TextGrid files for a set of label lists without writing anything. The number of lists
 * decides the form of the output: one list takes `output` as its file, several take it as a folder
 * with one file per list. textgrid_outputs settles that first, then builds a path and the full
 * text for each list, so a refusal of a later list comes before the caller has any result to
 * write.
 */
#include "labels/textgrid_output.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/messages.h"
#include "labels/label_file.h"
#include "labels/label_textgrid.h"
#include "labels/textgrid.h"

namespace labels {
namespace {

namespace fs = std::filesystem;

// Takes a copy to lower-case, so ".TextGrid" and ".textgrid" are treated alike. The lambda takes
// unsigned char because tolower is undefined for negative values other than EOF.
bool ends_with_textgrid(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.ends_with(".textgrid");
}

enum class Target { file, folder, new_folder };

// Where the lists go; refuses an output that cannot take them.
Target target_of(const std::string& output, std::size_t lists) {
    // A path that cannot be examined counts as no folder instead of raising a filesystem error
    // here.
    std::error_code ignored;
    const bool is_folder = fs::is_directory(output, ignored);
    std::string quoted(1, '\'');  // appended: "'" + std::string trips a false -Wrestrict of GCC 12
    quoted += base::printable(output);
    quoted += '\'';
    // For one list a folder is the only thing refused: "-", a new name and an existing file all
    // pass as the file.
    if (lists == 1) {
        if (is_folder)
            throw format_error(quoted + " is a folder; a label file of one list becomes one TextGrid file: name "
                                        "it, as in -o " + base::printable(output) + "/NAME.TextGrid");
        return Target::file;
    }
    const std::string what = "a label file of " + std::to_string(lists) + " lists becomes one TextGrid per list";
    if (output == "-") throw format_error(what + ", in a folder; standard output cannot hold them");
    if (is_folder) return Target::folder;
    // symlink_status looks at a link itself, so a link that leads nowhere counts as existing and
    // is refused. A link to a folder was already accepted above, as is_directory follows links.
    if (fs::exists(fs::symlink_status(output, ignored)))
        throw format_error(what + ", in a folder; " + quoted + " is not a folder");
    if (ends_with_textgrid(output))
        throw format_error(what + ", in a folder; " + quoted + " names a TextGrid file");
    return Target::new_folder;
}

// The recording a list's TextGrid is named after, in a folder of them.
std::string file_stem(const LabelList& list, const std::string& list_name) {
    const std::string stem(recording_of(list.pattern));
    // A wildcard left in the name stands for many recordings, and "." or ".." would not be a name
    // of its own inside the folder.
    if (stem.empty() || stem.find_first_of("*?") != std::string::npos || stem == "." || stem == "..")
        throw format_error(list_name + ": the pattern names no single recording to name a TextGrid after");
    return stem;
}

}  // namespace

TextGridOutputs textgrid_outputs(const std::vector<LabelList>& lists, const std::string& in,
                                 const std::string& output, const std::string& tier_name) {
    if (lists.empty()) throw format_error(in + ": holds no label list");
    TextGridOutputs out;
    // The empty case is refused above, so target_of sees at least one list.
    const Target target = target_of(output, lists.size());
    const bool folder = target != Target::file;
    out.new_folder = target == Target::new_folder;
    for (const LabelList& list : lists) {
        // Names the list in messages: the input file, with the pattern in brackets where there is
        // one.
        const std::string list_name = in + (list.pattern.empty() ? "" : " (" + list.pattern + ")");
        const std::string default_tier = list.pattern.empty() ? fs::path(in).stem().string()
                                                              : std::string(recording_of(list.pattern));
        const auto intervals = intervals_of_labels(list.segments, list_name, out.left_out);
        std::string path = output;
        if (folder) {
            path = (fs::path(output) / (file_stem(list, list_name) + ".TextGrid")).string();
            // Two lists of the same recording would lead to one path, and the later text would
            // replace the earlier. With a single output file there is just one list, so nothing
            // can clash.
            for (const TextGridFile& earlier : out.files)
                if (earlier.path == path) throw format_error(list_name + ": a second list for " + path);
        }
        out.files.push_back({path, textgrid_text(tier_name.empty() ? default_tier : tier_name, intervals)});
    }
    return out;
}

}  // namespace labels
