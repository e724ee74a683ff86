#pragma once
// A sweep pooled over sessions (--pool LIST): LIST names one session a line,
// "SCORES REFERENCE", a score file that korvid wrote with --scores and that
// session's reference, paths relative to LIST's folder; "#" starts a comment
// that runs to the end of the line. No speech is read: the window sums come
// from the score files.
#include "spotter/evaluation.h"
#include "spotter/scores_file.h"
#include "spotter/sweep.h"
#include "spotter/vocabulary.h"

#include <memory>
#include <string>
#include <vector>

namespace spotter {

struct pool_entry {
    std::string scores;
    std::string reference;
    int line;
};

// Errors name the list and the line.
std::vector<pool_entry> read_pool_list(const std::string& list);

// Every session's sums and reference intervals; errors name the list's line
// and the file. Score files whose words' sums were made with other templates
// (paths or frame counts) than those of the first file are refused, naming
// both. Files of older korvid versions, which record no templates, are
// pooled with a warning in `warnings`: nothing tells what their sums were
// made with, and their runs are not held to their templates' length.
struct pooled_sessions {
    std::vector<std::unique_ptr<score_table>> tables;
    std::vector<std::unique_ptr<std::vector<std::vector<reference_interval>>>> references;
    std::vector<std::unique_ptr<std::vector<std::uint64_t>>> longest;  // per word, 100 ns units
    std::vector<sweep_session> sessions;
};
pooled_sessions read_pool(const std::string& list, const std::vector<pool_entry>& entries, const vocabulary& vocab,
                          std::vector<std::string>* warnings);

}  // namespace spotter
