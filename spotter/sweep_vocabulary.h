#pragma once
// The sweep's thresholds as a vocabulary file (--sweep-vocabulary FILE): the
// vocabulary's words in its order, each with its chosen threshold and its
// templates, whose paths are written relative to FILE's own folder (absolute
// where no relative path reaches the same file), so that the file loads from
// any working directory.
#include "spotter/sweep.h"
#include "spotter/vocabulary.h"

#include <string>

namespace spotter {

// `about` is a comment line on how the thresholds were found. A word without
// a chosen threshold (no finite window sum) is written without one, so that
// a run refuses it rather than lose the word. Throws base::file_error for a
// template path that a vocabulary line cannot hold (white space or '#').
std::string sweep_vocabulary_text(const sweep_result& sweep, const vocabulary& vocab, const std::string& file,
                                  const std::string& about);

// `path` (as read, from the working directory or absolute) written for a
// vocabulary file in `folder`.
std::string path_from_folder(const std::string& path, const std::string& folder);

}  // namespace spotter
