/*
 * Loads the sessions named in a list so that one sweep can run over them all. The list is first
 * parsed into entries with resolved paths and line numbers, and read_pool then loads each entry's
 * score table and reference, checking that the tables agree on their templates. The sessions it
 * hands on are only pointers into the tables, references and lengths held by the same pool, so the
 * pool must outlive their use.
 */
#include "spotter/pool.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/word_scanner.h"
#include "spotter/reference.h"

#include <algorithm>
#include <filesystem>

namespace spotter {

std::vector<pool_entry> read_pool_list(const std::string& list) {
    const std::string text = base::read_whole_file(list);
    std::filesystem::path folder = std::filesystem::path(list).parent_path();
    // A list given as "./list" has the folder "."; clearing it keeps its names as written instead
    // of putting "./" before them.
    if (folder == ".") folder.clear();
    auto resolved = [&](std::string_view name) {
        const std::filesystem::path path(name);
        return (path.is_absolute() || folder.empty() ? path : folder / path).string();
    };
    std::vector<pool_entry> entries;
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // A last line without a newline ends at the text's size; pos then becomes size + 1, which
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // The cut comes before the split into words, so a path cannot contain "#". Blank and
        // comment-only lines are skipped below but still counted, which keeps the line numbers in
        // errors right.
        line = line.substr(0, std::min(line.find('#'), line.size()));
        base::WordScanner words(line);
        const std::string_view scores = words.next_word(), reference = words.next_word();
        if (scores.empty()) continue;
        if (reference.empty() || !words.next_word().empty())
            throw base::file_error(base::input_name(list) + ":" + std::to_string(number) +
                                   ": a line is SCORES REFERENCE, not '" + base::printable(line) + "'");
        // The words are views into text, which dies with this function; resolved() makes strings
        // that the entries own.
        entries.push_back({resolved(scores), resolved(reference), number});
    }
    if (entries.empty()) throw base::file_error(base::input_name(list) + ": no sessions; a line is SCORES REFERENCE");
    return entries;
}

namespace {

std::string described(const std::vector<recorded_template>& templates) {
    std::string out;
    for (const recorded_template& t : templates)
        out += (out.empty() ? "" : ", ") + base::printable(t.path) + " (" + std::to_string(t.frames) + " frames)";
    return out;
}

// Refuses a table whose words were summed from other templates than those of
// `first`, the first table that records them.
void check_same_templates(const score_table& table, const pool_entry& entry, const score_table& first,
                          const pool_entry& first_entry, const vocabulary& vocab) {
    // Templates are compared by position in the vocabulary, so both tables need an entry for each
    // of its words. The first word that differs is the one reported.
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        if (table.templates[w] == first.templates[w]) continue;
        const std::string a = base::input_name(first_entry.scores), b = base::input_name(entry.scores);
        throw base::file_error(a + " and " + b + " were made with other templates: " + vocab.words[w].word +
                               " sums " + described(first.templates[w]) + " in " + a + ", " +
                               described(table.templates[w]) + " in " + b + "; only sums of the same templates can be pooled");
    }
}

// Each word's longest recorded template, in 100 ns units; 0 where not known.
std::vector<std::uint64_t> longest_templates(const score_table& table) {
    std::vector<std::uint64_t> longest;
    for (const auto& templates : table.templates) {
        int most = 0;
        for (const recorded_template& t : templates) most = std::max(most, t.frames);
        // Widened before multiplying, so the product is not formed in int: 120 frames of 100000
        // units give 12000000, or 1.2 s. A word without recorded templates keeps 0.
        longest.push_back(std::uint64_t(most) * table.frame_period);
    }
    return longest;
}

}  // namespace

pooled_sessions read_pool(const std::string& list, const std::vector<pool_entry>& entries, const vocabulary& vocab,
                          std::vector<std::string>* warnings) {
    pooled_sessions pool;
    // Stays valid as pool.tables grows, because the vector moves only the owning pointers and not
    // the tables.
    const score_table* first = nullptr;
    const pool_entry* first_entry = nullptr;
    for (const pool_entry& e : entries) {
        // Either file of the pair may fail; a file_error from it is thrown again with the list's
        // name and line in front.
        try {
            pool.tables.push_back(std::make_unique<score_table>(read_scores_file(e.scores, vocab)));
            pool.references.push_back(std::make_unique<std::vector<std::vector<reference_interval>>>(
                reference_by_word(read_reference_file(e.reference), vocab)));
        } catch (const base::file_error& error) {
            throw base::file_error(base::input_name(list) + ":" + std::to_string(e.line) + ": " + error.what());
        }
        const score_table& table = *pool.tables.back();
        // A table without records never becomes the one to compare with: if the first session has
        // none and the next two do, the third is checked against the second. The warning is pushed
        // without a null test, so callers must pass a vector.
        if (!table.recorded) {
            warnings->push_back(base::input_name(e.scores) +
                                " records no templates (written by an older korvid): pooled as made with the same "
                                "templates as the others, and its runs are not held to twice a template's length; "
                                "run korvid --scores again to check");
        } else if (!first) {
            first = &table;
            first_entry = &e;
        } else {
            check_same_templates(table, e, *first, *first_entry, vocab);
        }
        pool.longest.push_back(std::make_unique<std::vector<std::uint64_t>>(longest_templates(table)));
        // These addresses survive both the growth of the vectors and the return of the pool, since
        // each object has its own heap allocation.
        pool.sessions.push_back(
            {&table.sums, &table.times, pool.references.back().get(), pool.longest.back().get()});
    }
    return pool;
}

}  // namespace spotter
