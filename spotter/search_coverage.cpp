/*
 * Works out how much of the speech's end no window starts in, and words it as a warning that
 * warn_unsearched prints. The windows are counted for the longest template of the whole
 * vocabulary, and each word is then measured against its own longest one.
 */
#include "spotter/search_coverage.h"

#include "base/messages.h"
#include "spotter/window_scores.h"

#include <algorithm>
#include <cstdio>

namespace spotter {
namespace {

std::string seconds(std::int64_t frames, std::uint64_t frame_period) {
    char text[48];
    // A frame_period of 100000 is 10 ms, so 300 frames print as "3.00 s".
    std::snprintf(text, sizeof text, "%.2f s", double(frames) * double(frame_period) / 1e7);
    return text;
}

}  // namespace

std::string unsearched_warning(std::int64_t speech_frames, const std::vector<int>& template_frames,
                               const vocabulary& vocab, std::uint64_t frame_period, const std::string& speech) {
    // Without templates max_element would return the end, which must not be used as an index
    // below.
    if (template_frames.empty()) return "";
    const auto longest = std::size_t(std::max_element(template_frames.begin(), template_frames.end()) -
                                     template_frames.begin());
    const std::int64_t longest_frames = template_frames[longest];
    const std::string longest_name =
        vocab.templates[longest].path + " (" + std::to_string(longest_frames) + " frames)";
    const std::int64_t windows = window_count(speech_frames, longest_frames);
    if (windows == 0)
        return speech + ": " + std::to_string(speech_frames) + " frames (" + seconds(speech_frames, frame_period) +
               ") of speech, no longer than the template " + longest_name + ": no window was searched";

    // A word's window could start anywhere up to the last frame from which
    // its longest template still fits; the windows stopped that much before.
    const std::int64_t first_unsearched = windows * window_step;
    const std::vector<int> own = longest_template_per_word(vocab, template_frames);
    std::string words;
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        // With 1000 frames of speech, windows stopping at 700 and a word's own longest template of
        // 100 frames, 200 starts are missed: 2 s at 10 ms a frame, so the word is named. With a
        // template of 260 frames it is 0.4 s and passes. The count can be zero or negative for the
        // word owning the longest template, which the comparison below skips too.
        const std::int64_t missed = speech_frames - own[w] - first_unsearched;
        if (double(missed) * double(frame_period) / 1e7 <= unsearched_seconds_allowed) continue;
        words += (words.empty() ? "" : ", ") + vocab.words[w].word + " (" + seconds(missed, frame_period) + ")";
    }
    if (words.empty()) return "";
    return speech + ": no window starts in the last " + seconds(speech_frames - first_unsearched, frame_period) +
           ", which must leave room for the longest template, " + longest_name +
           "; these words are not looked for at the end where their own templates would fit: " + words;
}

void warn_unsearched(std::int64_t speech_frames, const std::vector<int>& template_frames, const vocabulary& vocab,
                     std::uint64_t frame_period, const std::string& speech) {
    const std::string warning = unsearched_warning(speech_frames, template_frames, vocab, frame_period, speech);
    if (!warning.empty()) base::warn("korvid", warning);
}

}  // namespace spotter
