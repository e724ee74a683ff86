#include "spotter/reference.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "labels/label_file.h"
#include "labels/label_lists.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"

#include <algorithm>
#include <filesystem>

namespace spotter {
namespace {

std::vector<labels::Segment> read_label_file(std::string_view text, const std::string& name,
                                             const reference_choice& choice) {
    if (!choice.tier.empty())
        throw labels::format_error(name + ": a label file has no tiers; --reference-tier '" +
                                   base::printable(choice.tier) + "' needs a TextGrid");
    std::vector<labels::LabelList> lists = labels::read_label_lists(text, name);
    if (lists.empty()) return {};
    const bool named = !choice.speech.empty() && choice.speech != "-";
    const std::string speech = named ? std::filesystem::absolute(choice.speech).lexically_normal().string() : "";
    if (lists.size() == 1) {
        const std::string& pattern = lists.front().pattern;
        if (named && choice.warnings && !pattern.empty() && labels::recording_of(pattern) != "full" &&
            !labels::pattern_matches(pattern, speech))
            choice.warnings->push_back(name + ": its one label list is for \"" + base::printable(pattern) +
                                       "\", not for the speech file " + base::printable(choice.speech) +
                                       "; scored against it all the same");
        return std::move(lists.front().segments);
    }
    if (!named)
        throw labels::format_error(name + ": holds " + std::to_string(lists.size()) +
                                   " label lists, and the speech has no file name to choose one by");
    std::vector<labels::LabelList*> matching;
    for (labels::LabelList& list : lists)
        if (labels::pattern_matches(list.pattern, speech)) matching.push_back(&list);
    if (matching.size() == 1) return std::move(matching.front()->segments);
    std::string patterns;
    const bool none = matching.empty();
    std::size_t shown = 0;
    for (labels::LabelList& list : lists) {
        if (!none && std::find(matching.begin(), matching.end(), &list) == matching.end()) continue;
        if (patterns.size() >= 400) break;
        const std::string quote = none ? "" : "\"";
        patterns += (shown++ ? ", " : "") + quote + base::printable(list.pattern) + quote;
    }
    const std::size_t total = none ? lists.size() : matching.size();
    if (shown < total) patterns += " and " + std::to_string(total - shown) + " more";
    if (none)
        throw labels::format_error(name + ": no label list's pattern matches the speech file " +
                                   base::printable(choice.speech) + "; patterns tried: " + patterns);
    throw labels::format_error(name + ": " + std::to_string(total) + " label lists match the speech file " +
                               base::printable(choice.speech) + ": " + patterns +
                               "; name the folders in the patterns (\"*/spk1/take1.lab\") so that one list is its own");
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
