#include "spotter/reference.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "labels/label_file.h"
#include "labels/label_lists.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"

#include <algorithm>

namespace spotter {
namespace {

std::vector<labels::Segment> read_label_file(std::string_view text, const std::string& name,
                                             const reference_choice& choice) {
    if (!choice.tier.empty())
        throw labels::format_error(name + ": a label file has no tiers; --reference-tier '" +
                                   base::printable(choice.tier) + "' needs a TextGrid");
    std::vector<labels::LabelList> lists = labels::read_label_lists(text, name);
    if (lists.empty()) return {};
    if (lists.size() == 1) return std::move(lists.front().segments);
    const bool named = !choice.speech.empty() && choice.speech != "-";
    std::string tried;
    for (labels::LabelList& list : lists) {
        if (named && labels::pattern_matches(list.pattern, choice.speech)) return std::move(list.segments);
        if (tried.size() >= 400) continue;
        if (!tried.empty()) tried += ", ";
        tried += base::printable(list.pattern);
    }
    if (!named)
        throw labels::format_error(name + ": holds " + std::to_string(lists.size()) +
                                   " label lists, and the speech has no file name to choose one by");
    throw labels::format_error(name + ": no label list's pattern matches the speech file " +
                               base::printable(choice.speech) + "; patterns tried: " + tried +
                               (tried.size() >= 400 ? "..." : ""));
}

std::vector<labels::Segment> read_textgrid(std::string_view bytes, const std::string& name,
                                           const reference_choice& choice) {
    const std::vector<labels::TextGridTier> tiers = labels::read_textgrid_tiers(bytes, name);
    if (!choice.tier.empty())
        return labels::tier_segments(labels::interval_tier(tiers, choice.tier, name), name, labels::Quotes::single);
    std::vector<labels::Segment> segments;
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        if (!tiers[t].is_interval)
            throw labels::format_error(name + ": tier " + std::to_string(t + 1) + " (\"" +
                                       base::printable(tiers[t].name) +
                                       "\") is not an interval tier; name the tier to read with --reference-tier");
        const auto tier = labels::tier_segments(tiers[t], name, labels::Quotes::single);
        segments.insert(segments.end(), tier.begin(), tier.end());
    }
    return segments;
}

}  // namespace

std::vector<labels::Segment> read_reference(std::string_view bytes, const std::string& name,
                                            const reference_choice& choice) {
    return labels::looks_like_textgrid(bytes) ? read_textgrid(bytes, name, choice)
                                              : read_label_file(bytes, name, choice);
}

std::vector<labels::Segment> read_reference_file(const std::string& path, const reference_choice& choice) {
    return read_reference(base::read_whole_file(path), path, choice);
}

std::vector<std::string> words_absent_from(const std::vector<labels::Segment>& reference, const vocabulary& vocab) {
    std::vector<std::string> absent;
    for (const vocabulary_word& w : vocab.words)
        if (std::none_of(reference.begin(), reference.end(),
                         [&](const labels::Segment& s) { return s.label == w.word; }))
            absent.push_back(w.word);
    return absent;
}

}  // namespace spotter
