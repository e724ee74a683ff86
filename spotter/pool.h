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
// and the file.
struct pooled_sessions {
    std::vector<std::unique_ptr<score_table>> tables;
    std::vector<std::unique_ptr<std::vector<std::vector<reference_interval>>>> references;
    std::vector<sweep_session> sessions;
};
pooled_sessions read_pool(const std::string& list, const std::vector<pool_entry>& entries, const vocabulary& vocab);

}  // namespace spotter
