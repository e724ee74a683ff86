#pragma once
// What the windows never reach, said on standard error. Windows start while
// there is room after them for the longest template of the vocabulary, so
// the end of the speech as long as that template is never searched, even for
// words whose own templates would still fit there; and speech no longer than
// the longest template has no window at all.
#include "spotter/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spotter {

// Unsearched ends of at most this long pass without a word.
constexpr double unsearched_seconds_allowed = 0.5;

// The warning, or an empty string when everything worth searching was.
// `template_frames` holds every template's frame count; `speech` names the
// speech file.
std::string unsearched_warning(std::int64_t speech_frames, const std::vector<int>& template_frames,
                               const vocabulary& vocab, std::uint64_t frame_period, const std::string& speech);

// Prints it, if any.
void warn_unsearched(std::int64_t speech_frames, const std::vector<int>& template_frames, const vocabulary& vocab,
                     std::uint64_t frame_period, const std::string& speech);

}  // namespace spotter
