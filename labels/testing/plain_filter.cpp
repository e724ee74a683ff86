/*
 * Filters label text by reading every line into memory and splitting each into words. The loop is
 * in one of two states, inside a list or waiting for a pattern line, and a line that fits neither
 * makes the whole result nullopt. Kept lines are gathered per list and joined into the output once
 * the last line has been accepted.
 */
#include "labels/testing/plain_filter.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace labels {
namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool digits_only(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct PlainList {
    std::string pattern;
    std::string kept;
};

}  // namespace

std::optional<std::string> filter_garbage_and_silence_plainly(const std::string& input,
                                                              const FilterSettings& settings) {
    std::istringstream in(input.starts_with("\xEF\xBB\xBF") ? input.substr(3) : input);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    const bool mlf = !lines.empty() && lines.front().starts_with("#!MLF!#");
    std::vector<PlainList> lists;
    if (!mlf) lists.emplace_back();
    bool in_list = !mlf;
    for (std::size_t i = mlf ? 1 : 0; i < lines.size(); ++i) {
        const std::vector<std::string> words = words_of(lines[i]);
        if (words.empty()) continue;
        if (!in_list) {
            // Without the header there is just the one list, so once its "." has passed anything
            // but a blank line is refused. With it, a "." or a number here means the pattern line
            // is absent.
            if (!mlf || words[0] == "." || digits_only(words[0])) return std::nullopt;
            if (words.size() > 1 && (words[1] == "->" || words[1] == "=>")) return std::nullopt;
            std::string pattern = lines[i];
            pattern.erase(0, pattern.find_first_not_of(" \t\n\v\f\r"));
            pattern.erase(pattern.find_last_not_of(" \t\n\v\f\r") + 1);
            lists.push_back({pattern, ""});
            in_list = true;
        } else if (words[0] == ".") {
            if (words.size() > 1) return std::nullopt;
            in_list = false;
        } else if (words.size() < 3 || !digits_only(words[0]) || !digits_only(words[1])) {
            return std::nullopt;
        } else if (!settings.drop.contains(words[2])) {
            // Joining with single blanks normalises the spacing: "00100\t\t0200   x\r" is kept as
            // "00100 0200 x".
            for (std::size_t w = 0; w < words.size(); ++w) lists.back().kept += (w ? " " : "") + words[w];
            lists.back().kept += "\n";
        }
    }

    std::string out = "#!MLF!#\n";
    if (lists.empty()) out += "\"*/full.lab\"\n";
    for (std::size_t k = 0; k < lists.size(); ++k) {
        // This "." ends the list before; the last list gets its own from the return, with no
        // newline after it.
        if (k > 0) out += ".\n";
        const bool own_pattern = lists.size() > 1 || mlf;
        out += (own_pattern ? lists[k].pattern : std::string("\"*/full.lab\"")) + "\n" + lists[k].kept;
    }
    return out + ".";
}

}  // namespace labels
