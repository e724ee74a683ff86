#pragma once
// The list of a corpus run of quorral: one recording a line,
//   NAME BASE[:TIER] FILL[:TIER]
// with paths relative to the list file's folder. Blank lines and lines
// beginning with '#' are passed over.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "labels/annotation.h"

namespace labels {

struct CorpusEntry {
    std::string name;  // the recording, as its pattern "*/NAME.lab" names it
    TierChoice base;
    TierChoice fill;
    int line = 0;
};

// Throws format_error naming the list file and the line for a line that is
// not three words, a name holding a quote, or a name given twice; nothing
// here opens the annotation files.
std::vector<CorpusEntry> parse_corpus_list(std::string_view text, const std::filesystem::path& list_file);

}  // namespace labels
