/*
 * Turns the bytes of an annotation, a TextGrid or a label file, into one vector of labelled
 * segments. read_annotation picks the format; a TextGrid then yields one tier or every tier in
 * turn, and a label file yields one list, chosen by the speech file's path when the options give
 * one. parse_tier_choice splits a command-line argument into the file and tier that the readers
 * take. What cannot be read unambiguously is thrown as a format_error that begins with the file's
 * name.
 */
#include "labels/annotation.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/input_file.h"
#include "base/messages.h"
#include "labels/label_file.h"
#include "labels/label_lists.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"

namespace labels {
namespace {

// Segment times are divided by this only for messages: 25000000 units print as 2.5.
constexpr double units_per_second = 10000000.0;

std::string seconds_text(double units) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
    // and no terminating zero; hence the string is built up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, units / units_per_second);
    return std::string(text, result.ptr);
}

// Each interval must begin where the one before it ends; boundaries less than
// one unit apart, as some tools write them, count as the same (and are made so).
void join_intervals(std::vector<Segment>& segments, const TextGridTier& tier, const std::string& file) {
    // The index i serves both segments and tier.items, so the two must run parallel, one segment
    // per item.
    auto fail = [&](std::size_t i, const std::string& what) {
        throw format_error(file + ": tier \"" + base::printable(tier.name) + "\", " + item_name(tier, i) +
                           " (line " + std::to_string(tier.items[i].line) + "): " + what);
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        Segment& s = segments[i];
        if (i > 0) {
            const double previous_end = segments[i - 1].end;
            if (std::fabs(s.start - previous_end) >= 1)
                fail(i, "starts at " + seconds_text(s.start) + " s, not where interval " + std::to_string(i) +
                            " ends (" + seconds_text(previous_end) + " s): the intervals " +
                            (s.start > previous_end ? "leave a gap" : "overlap"));
            // Only starts are moved, never ends, so small differences do not add up along the
            // tier.
            s.start = previous_end;
        }
        // Tested after the start has moved, since the move can push it past the end: after an
        // interval ending at 100, one from 99.5 to 99.8 becomes 100 to 99.8 and is refused.
        if (s.end < s.start)
            fail(i, "ends at " + seconds_text(s.end) + " s, before it starts (" + seconds_text(s.start) + " s)");
    }
}

// Segments come out tier after tier, not sorted by time, and options.meeting is not applied. One
// tier that is not an interval tier refuses the whole file.
std::vector<Segment> read_every_tier(const std::vector<TextGridTier>& tiers, const ReadOptions& options,
                                     const std::string& file) {
    std::vector<Segment> segments;
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        if (!tiers[t].is_interval)
            throw format_error(file + ": tier " + std::to_string(t + 1) + " (\"" + base::printable(tiers[t].name) +
                               "\") is not an interval tier; name the tier to read with " + options.every_tier_else);
        const std::vector<Segment> tier = tier_segments(tiers[t], file, options.quotes);
        segments.insert(segments.end(), tier.begin(), tier.end());
    }
    return segments;
}

std::vector<Segment> read_tier(std::string_view bytes, const TierChoice& choice, const ReadOptions& options,
                               const std::string& file) {
    const std::vector<TextGridTier> tiers = read_textgrid_tiers(bytes, file);
    // every_tier_else is both the switch for reading every tier and the end of the message that
    // refuses one.
    if (choice.tier.empty() && !options.every_tier_else.empty()) return read_every_tier(tiers, options, file);
    const TextGridTier& tier = interval_tier(tiers, choice.tier, file);
    std::vector<Segment> segments = tier_segments(tier, file, options.quotes);
    if (options.meeting) join_intervals(segments, tier, file);
    return segments;
}

// Up to about 400 characters of patterns, then how many more there are.
std::string pattern_list(const std::vector<LabelList*>& lists, bool quoted) {
    std::string patterns;
    std::size_t shown = 0;
    for (const LabelList* list : lists) {
        // The length is tested before a pattern is added, so the last one shown may run past 400
        // characters.
        if (patterns.size() >= 400) break;
        const std::string quote = quoted ? "\"" : "";
        patterns += (shown++ ? ", " : "") + quote + base::printable(list->pattern) + quote;
    }
    if (shown < lists.size()) patterns += " and " + std::to_string(lists.size() - shown) + " more";
    return patterns;
}

// The list of an MLF whose pattern matches the speech file's path.
std::vector<Segment> speech_list(std::vector<LabelList>& lists, const ReadOptions& options, const std::string& file) {
    const std::string& speech = *options.speech;
    const bool named = !speech.empty() && speech != "-";
    // Made absolute and normalised so that folder names in a pattern can match however the path
    // was typed: from /data, "x/../a.wav" becomes "/data/a.wav".
    const std::string path = named ? std::filesystem::absolute(speech).lexically_normal().string() : "";
    // A single list is used whatever its pattern says; a mismatch only adds a warning, and only
    // when the speech has a name.
    if (lists.size() == 1) {
        const std::string& pattern = lists.front().pattern;
        if (named && options.warnings && !pattern.empty() && recording_of(pattern) != "full" &&
            !pattern_matches(pattern, path))
            options.warnings->push_back(file + ": its one label list is for \"" + base::printable(pattern) +
                                        "\", not for the speech file " + base::printable(speech) +
                                        "; scored against it all the same");
        return std::move(lists.front().segments);
    }
    if (!named)
        throw format_error(file + ": holds " + std::to_string(lists.size()) +
                           " label lists, and the speech has no file name to choose one by");
    std::vector<LabelList*> all, matching;
    for (LabelList& list : lists) {
        all.push_back(&list);
        if (pattern_matches(list.pattern, path)) matching.push_back(&list);
    }
    if (matching.size() == 1) return std::move(matching.front()->segments);
    if (matching.empty())
        throw format_error(file + ": no label list's pattern matches the speech file " + base::printable(speech) +
                           "; patterns tried: " + pattern_list(all, false));
    throw format_error(file + ": " + std::to_string(matching.size()) + " label lists match the speech file " +
                       base::printable(speech) + ": " + pattern_list(matching, true) +
                       "; name the folders in the patterns (\"*/spk1/take1.lab\") so that one list is its own");
}

std::vector<Segment> read_label_file(std::string_view bytes, const TierChoice& choice, const ReadOptions& options,
                                     const std::string& file) {
    if (!choice.tier.empty())
        throw format_error(file + ": a label file has no tiers, so none can be named \"" +
                           base::printable(choice.tier) + "\"");
    std::vector<LabelList> lists = read_label_lists(bytes, file);
    // Must come before speech_list, which takes the front of lists once it finds more than one is
    // not the case.
    if (lists.empty()) return {};
    if (options.speech) return speech_list(lists, options, file);
    if (lists.size() > 1)
        throw format_error(file + ": holds " + std::to_string(lists.size()) +
                           " label lists; one recording's labels are one list");
    return std::move(lists.front().segments);
}

}  // namespace

TierChoice parse_tier_choice(std::string_view argument) {
    // With the error_code overloads a path that cannot be examined counts as no file instead of
    // throwing. Directories do not count either.
    auto names_a_file = [](std::string_view name) {
        std::error_code ignored;
        const std::filesystem::path path{std::string(name)};
        return std::filesystem::exists(path, ignored) && !std::filesystem::is_directory(path, ignored);
    };
    const std::size_t last_colon = argument.rfind(':');
    if (last_colon == std::string_view::npos || names_a_file(argument)) return {std::string(argument), ""};
    // Tier names may hold colons too ("spk:A"): the file is the longest
    // prefix that names one.
    for (std::size_t colon = last_colon; colon != std::string_view::npos && colon > 0;
         colon = argument.rfind(':', colon - 1))
        if (names_a_file(argument.substr(0, colon)))
            return {std::string(argument.substr(0, colon)), std::string(argument.substr(colon + 1))};
    // No prefix names a file, so the last colon splits the argument.
    return {std::string(argument.substr(0, last_colon)), std::string(argument.substr(last_colon + 1))};
}

std::string describe(const TierChoice& choice) {
    return choice.tier.empty() ? choice.file.string() : choice.file.string() + ":" + choice.tier;
}

std::vector<Segment> read_annotation(std::string_view bytes, const TierChoice& choice, const ReadOptions& options) {
    const std::string file = choice.file.string();
    // When label files are not allowed, the bytes go to the TextGrid reader whatever they look
    // like.
    return !options.label_files || looks_like_textgrid(bytes) ? read_tier(bytes, choice, options, file)
                                                               : read_label_file(bytes, choice, options, file);
}

std::vector<Segment> read_annotation(const TierChoice& choice, const ReadOptions& options) {
    return read_annotation(base::read_whole_file(choice.file), choice, options);
}

}  // namespace labels
