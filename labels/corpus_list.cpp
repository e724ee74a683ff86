/*
 * Turns the text of a corpus list into entries, line by line, stopping with an exception at the
 * first bad line. Each line is cut into words, checked, and its two annotation words are resolved
 * against the list's folder and split into file and tier.
 */
#include "labels/corpus_list.h"

#include <set>

#include "base/messages.h"
#include "base/word_scanner.h"
#include "labels/label_file.h"

namespace labels {
namespace {

// The tier is still attached when the folder is put in front, because parse_tier_choice() needs
// the full path to find which prefix names an existing file.
TierChoice in_folder(const std::filesystem::path& folder, std::string_view word) {
    const std::filesystem::path path{std::string(word)};
    return parse_tier_choice(path.is_absolute() ? path.string() : (folder / path).string());
}

}  // namespace

std::vector<CorpusEntry> parse_corpus_list(std::string_view text, const std::filesystem::path& list_file) {
    const std::filesystem::path folder = list_file.parent_path();
    std::vector<CorpusEntry> entries;
    std::set<std::string, std::less<>> names;
    int number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        // A last line without a line break ends at text.size(); begin then lands past the end and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Counted before blank lines and remarks are skipped, so that messages give the line's
        // true place in the file.
        ++number;
        base::WordScanner scanner(line);
        // The fourth word is fetched only to detect a line with too many.
        std::string_view words[4];
        for (std::string_view& w : words) w = scanner.next_word();
        if (words[0].empty() || words[0].front() == '#') continue;
        auto fail = [&](const std::string& what) {
            throw format_error(list_file.string() + ": line " + std::to_string(number) + ": " + what + ": '" +
                               base::printable(line.substr(0, 120)) + "'");
        };
        if (words[2].empty() || !words[3].empty()) fail("a line must be NAME BASE[:TIER] FILL[:TIER]");
        if (words[0].find('"') != std::string_view::npos) fail("a recording's name cannot hold a quote");
        if (!names.insert(std::string(words[0])).second) fail("the recording " + std::string(words[0]) + " is listed twice");
        entries.push_back({std::string(words[0]), in_folder(folder, words[1]), in_folder(folder, words[2]), number});
    }
    return entries;
}

}  // namespace labels
