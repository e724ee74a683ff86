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

constexpr double units_per_second = 10000000.0;

std::string seconds_text(double units) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, units / units_per_second);
    return std::string(text, result.ptr);
}

// Each interval must begin where the one before it ends; boundaries less than
// one unit apart, as some tools write them, count as the same (and are made so).
void join_intervals(std::vector<Segment>& segments, const TextGridTier& tier, const std::string& file) {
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
            s.start = previous_end;
        }
        if (s.end < s.start)
            fail(i, "ends at " + seconds_text(s.end) + " s, before it starts (" + seconds_text(s.start) + " s)");
    }
}

std::vector<Segment> read_tier(std::string_view bytes, const TierChoice& choice, const std::string& file) {
    const std::vector<TextGridTier> tiers = read_textgrid_tiers(bytes, file);
    const TextGridTier& tier = interval_tier(tiers, choice.tier, file);
    std::vector<Segment> segments = tier_segments(tier, file, Quotes::single);
    join_intervals(segments, tier, file);
    return segments;
}

std::vector<Segment> read_label_file(std::string_view bytes, const TierChoice& choice, const std::string& file) {
    if (!choice.tier.empty())
        throw format_error(file + ": a label file has no tiers, so none can be named \"" +
                           base::printable(choice.tier) + "\"");
    std::vector<LabelList> lists = read_label_lists(bytes, file);
    if (lists.size() > 1)
        throw format_error(file + ": holds " + std::to_string(lists.size()) +
                           " label lists; one recording's labels are one list");
    return lists.empty() ? std::vector<Segment>{} : std::move(lists.front().segments);
}

}  // namespace

TierChoice parse_tier_choice(std::string_view argument) {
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
    return {std::string(argument.substr(0, last_colon)), std::string(argument.substr(last_colon + 1))};
}

std::string describe(const TierChoice& choice) {
    return choice.tier.empty() ? choice.file.string() : choice.file.string() + ":" + choice.tier;
}

std::vector<Segment> read_annotation(std::string_view bytes, const TierChoice& choice) {
    const std::string file = choice.file.string();
    return looks_like_textgrid(bytes) ? read_tier(bytes, choice, file) : read_label_file(bytes, choice, file);
}

std::vector<Segment> read_annotation(const TierChoice& choice) {
    return read_annotation(base::read_whole_file(choice.file), choice);
}

}  // namespace labels
