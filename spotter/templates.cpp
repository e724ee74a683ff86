#include "spotter/templates.h"

#include <filesystem>

namespace spotter {

std::vector<std::string> template_paths(const std::string& dir) {
    std::vector<std::string> paths;
    for (const char* name : template_files)
        paths.push_back(dir.empty() ? std::string(name) : (std::filesystem::path(dir) / name).string());
    return paths;
}

std::vector<feature_seq> load_templates(const std::string& dir, std::vector<std::string>* warnings) {
    std::vector<feature_seq> templates;
    for (const std::string& path : template_paths(dir)) {
        feature_seq t = read_htk_file(path, warnings);
        if (t.frames < min_template_frames)
            throw htk_error(path + ": template has " + std::to_string(t.frames) + " frames; at least " +
                            std::to_string(min_template_frames) + " are needed");
        templates.push_back(std::move(t));
    }
    return templates;
}

}  // namespace spotter
