/*
 * Turns a sweep's result into the text of a vocabulary file. All template paths are rewritten and
 * checked first, so one that cannot be written throws before any line is built. Each word then
 * becomes one line: its name, its threshold if it has one, its template paths and a trailing
 * comment. Words refer to templates by index, so the path list must stay parallel to
 * vocab.templates.
 */
#include "spotter/sweep_vocabulary.h"

#include "base/messages.h"

#include <cstdio>
#include <filesystem>

namespace spotter {
namespace {

namespace fs = std::filesystem;

// Where a path leads, links resolved where they exist.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path out = fs::weakly_canonical(path, error);
    // When the path cannot be resolved, its textual form stands in, so the caller still has
    // something to compare.
    return error ? path.lexically_normal() : out;
}

}  // namespace

std::string path_from_folder(const std::string& path, const std::string& folder) {
    const fs::path absolute = fs::absolute(path).lexically_normal();
    // A bare file name has an empty parent folder, which means the working directory. From the
    // folder /a/b, the path /a/c/t.htk becomes ../c/t.htk.
    const fs::path base = fs::absolute(folder.empty() ? "." : folder).lexically_normal();
    const fs::path relative = absolute.lexically_relative(base);
    // ".." through a linked folder leads elsewhere than the text says.
    if (relative.empty() || resolved(base / relative) != resolved(absolute)) return absolute.string();
    return relative.string();
}

std::string sweep_vocabulary_text(const sweep_result& sweep, const vocabulary& vocab, const std::string& file,
                                  const std::string& about) {
    const std::string folder = fs::path(file).parent_path().string();
    std::vector<std::string> paths;
    for (const vocabulary_template& t : vocab.templates) {
        std::string written = path_from_folder(t.path, folder);
        if (written.find_first_of(" \t\n\r\v\f#") != std::string::npos)
            throw base::file_error(file + ": the template " + base::printable(t.path) + " would be written as '" +
                                   base::printable(written) +
                                   "', which a vocabulary line cannot hold (white space or '#'); nothing written");
        paths.push_back(std::move(written));
    }
    std::string out = "# " + about + "\n";
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        const vocabulary_word& word = vocab.words[w];
        const sweep_row* chosen = nullptr;
        // Rows name words by index; chosen stays null for a word that has no row.
        for (const sweep_row& r : sweep.best)
            if (std::size_t(r.word) == w) chosen = &r;
        std::string line = word.word;
        if (chosen) line += ' ' + shortest_double(chosen->threshold);
        for (const int t : word.templates) line += ' ' + paths[std::size_t(t)];
        if (chosen) {
            char note[64];
            std::snprintf(note, sizeof note, "  # F1 %.3f", chosen->counts.f1());
            line += note;
        } else {
            line += "  # no threshold: no finite window sum to try";
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace spotter
