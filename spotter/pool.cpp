#include "spotter/pool.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/word_scanner.h"
#include "spotter/reference.h"

#include <filesystem>

namespace spotter {

std::vector<pool_entry> read_pool_list(const std::string& list) {
    const std::string text = base::read_whole_file(list);
    std::filesystem::path folder = std::filesystem::path(list).parent_path();
    if (folder == ".") folder.clear();
    auto resolved = [&](std::string_view name) {
        const std::filesystem::path path(name);
        return (path.is_absolute() || folder.empty() ? path : folder / path).string();
    };
    std::vector<pool_entry> entries;
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        ++number;
        line = line.substr(0, std::min(line.find('#'), line.size()));
        base::WordScanner words(line);
        const std::string_view scores = words.next_word(), reference = words.next_word();
        if (scores.empty()) continue;
        if (reference.empty() || !words.next_word().empty())
            throw base::file_error(base::input_name(list) + ":" + std::to_string(number) +
                                   ": a line is SCORES REFERENCE, not '" + base::printable(line) + "'");
        entries.push_back({resolved(scores), resolved(reference), number});
    }
    if (entries.empty()) throw base::file_error(base::input_name(list) + ": no sessions; a line is SCORES REFERENCE");
    return entries;
}

pooled_sessions read_pool(const std::string& list, const std::vector<pool_entry>& entries, const vocabulary& vocab) {
    pooled_sessions pool;
    for (const pool_entry& e : entries) {
        try {
            pool.tables.push_back(std::make_unique<score_table>(read_scores_file(e.scores, vocab)));
            pool.references.push_back(std::make_unique<std::vector<std::vector<reference_interval>>>(
                reference_by_word(read_reference_file(e.reference), vocab)));
        } catch (const base::file_error& error) {
            throw base::file_error(base::input_name(list) + ":" + std::to_string(e.line) + ": " + error.what());
        }
        pool.sessions.push_back({&pool.tables.back()->sums, &pool.tables.back()->times, pool.references.back().get()});
    }
    return pool;
}

}  // namespace spotter
