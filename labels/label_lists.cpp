/*
 * Reads label lists into strings and numbers that no longer depend on the text, and matches list
 * patterns with recording names. read_label_lists drives a LabelReader list by list;
 * pattern_matches and recording_of share without_quotes and stem, so that quotes, folders and
 * extensions are cut off in one way.
 */
#include "labels/label_lists.h"

#include <algorithm>
#include <filesystem>

#include "labels/label_file.h"

namespace labels {
namespace {

std::string_view without_quotes(std::string_view pattern) {
    if (pattern.size() >= 2 && pattern.front() == '"' && pattern.back() == '"')
        return pattern.substr(1, pattern.size() - 2);
    return pattern;
}

// The file name without its folders and its extension.
std::string_view stem(std::string_view path) {
    if (const std::size_t slash = path.find_last_of("/\\"); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // A dot at the front is kept, as cutting there would leave no name: ".lab" stays ".lab", while
    // "take1.lab" becomes "take1".
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path.remove_suffix(path.size() - dot);
    return path;
}

// '*' and '?' as HTK reads them; the star backtracks to its last position.
bool glob_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and tries again: "*b" on "aab" gets here
            // twice before b meets b.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::vector<LabelList> read_label_lists(std::string_view text, const std::string& name) {
    LabelReader reader(text, name);
    std::vector<LabelList> lists;
    while (reader.next_list()) {
        LabelList list{std::string(without_quotes(reader.pattern())), {}};
        for (LabelLine line; reader.next_line(line);) {
            Segment s;
            // The results can go unchecked, because next_line lets only digits through as start
            // and end.
            parse_number(line.start, s.start);
            parse_number(line.end, s.end);
            s.label = std::string(line.label);
            list.segments.push_back(std::move(s));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

std::string_view recording_of(std::string_view pattern) { return stem(without_quotes(pattern)); }

bool pattern_matches(std::string_view pattern, std::string_view file) {
    std::string wanted(without_quotes(pattern));
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    if (wanted.find('/') == std::string::npos) return glob_matches(stem(wanted), stem(file));
    wanted.resize(wanted.size() - (wanted.size() - wanted.rfind('/') - 1 - stem(wanted).size()));
    if (!wanted.starts_with('/') && !wanted.starts_with('*')) wanted.insert(0, "*/");
    const std::string_view name = stem(file);
    // stem returns a view into file, so the pointer difference is the length of the folders.
    const std::string_view path = file.substr(0, std::size_t(name.data() - file.data()) + name.size());
    return glob_matches(wanted, path);
}

}  // namespace labels
