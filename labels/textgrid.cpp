/*
 * Turns interval tiers of a TextGrid into labelled segments, and writes intervals back out as
 * TextGrid text. Reading a whole file hands the bytes to read_annotation with fixed options;
 * interval_tier and tier_segments do the two steps of choosing a tier and converting its items.
 * The two directions use different units: items and segments are in 100 ns units, while the
 * intervals given to textgrid_text are in seconds. Quotes are single inside a TextGridItem and are
 * doubled again for the file form.
 */
#include "labels/textgrid.h"

#include <algorithm>
#include <charconv>

#include "base/input_file.h"
#include "base/messages.h"
#include "base/word_scanner.h"
#include "labels/annotation.h"
#include "labels/label_file.h"

namespace labels {
namespace {

// The reverse of what the tier reader does to a text: say "hi" becomes say ""hi"".
std::string doubled_quotes(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out;
}

bool holds_white_space(std::string_view text) {
    for (const char c : text)
        if (base::is_space(c)) return true;
    return false;
}

// Without a precision, to_chars writes the shortest digits that read back as the same double.
// These take at most 24 characters, so the buffer cannot run out; no terminating null is written,
// hence the end pointer.
std::string seconds_text(double seconds) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, result.ptr);
}

// Built by appending: "\"" + std::string trips a false -Wrestrict of GCC 12.
std::string in_quotes(std::string_view text) {
    std::string out(1, '"');
    out.append(text);
    out.push_back('"');
    return out;
}

std::string quoted_text(std::string_view text) { return in_quotes(doubled_quotes(text)); }

}  // namespace

std::vector<Segment> read_textgrid(std::string_view bytes, const std::string& name) {
    ReadOptions classic;  // the one interval tier, times and quotes as written
    classic.meeting = false;
    classic.quotes = Quotes::as_in_file;
    classic.label_files = false;
    return read_annotation(bytes, {name, ""}, classic);
}

// The result refers into `tiers`, which must outlive it.
const TextGridTier& interval_tier(const std::vector<TextGridTier>& tiers, std::string_view tier_name,
                                  const std::string& file) {
    // Made up front because nearly all the refusals below end with it.
    const std::string listed = "; its tiers: " + tier_list(tiers);
    const TextGridTier* found = nullptr;
    std::size_t matches = 0;
    for (const TextGridTier& tier : tiers)
        if (tier_name.empty() ? tier.is_interval : tier.name == tier_name) {
            // Keeps the first match but goes on counting, so that the message can say how many
            // there are.
            found = found ? found : &tier;
            ++matches;
        }
    // With an empty name only interval tiers were counted, so a single match needs no further
    // check of its kind.
    if (tier_name.empty()) {
        if (matches == 0) throw format_error(file + ": holds no interval tier" + listed);
        if (matches > 1)
            throw format_error(file + ": holds " + std::to_string(matches) +
                               " interval tiers; name the one to read" + listed);
        return *found;
    }
    // A named match may be of either kind. Duplicates are refused before the kind is looked at, so
    // one interval tier and one point tier of the same name are still ambiguous.
    const std::string quoted = in_quotes(base::printable(tier_name));
    if (matches == 0) throw format_error(file + ": has no tier " + quoted + listed);
    if (matches > 1)
        throw format_error(file + ": has " + std::to_string(matches) + " tiers named " + quoted + listed);
    // Exactly one tier matched, so `found` is not null here.
    if (!found->is_interval)
        throw format_error(file + ": tier " + quoted + " is a point tier, where an interval tier is needed");
    return *found;
}

std::vector<Segment> tier_segments(const TextGridTier& tier, const std::string& file, Quotes quotes) {
    std::vector<Segment> segments;
    segments.reserve(tier.items.size());
    for (std::size_t i = 0; i < tier.items.size(); ++i) {
        const TextGridItem& item = tier.items[i];
        // The item's text already has single quotes; as_in_file doubles them to restore the
        // spelling in the file.
        std::string label = quotes == Quotes::single ? item.text : doubled_quotes(item.text);
        // A label line is split at white space, so a text such as "two words" would read back as
        // more than one word.
        if (holds_white_space(label))
            throw format_error(file + ": tier \"" + base::printable(tier.name) + "\", " + item_name(tier, i) +
                               " (line " + std::to_string(item.line) + "): the text \"" + base::printable(label) +
                               "\" holds white space, which cannot stand in a one-word label");
        // Times are copied unchanged, since the tier reader has already scaled them to 100 ns
        // units.
        segments.push_back({item.xmin, item.xmax, label.empty() ? "garbage" : std::move(label)});
    }
    return segments;
}

std::vector<Segment> read_textgrid_file(const std::filesystem::path& path) {
    return read_textgrid(base::read_whole_file(path), path.string());
}

std::string textgrid_text(std::string_view tier_name, const std::vector<TextGridInterval>& intervals) {
    return textgrid_text({NamedTier{std::string(tier_name), intervals}});
}

// Intervals are written in the order given; the spans are taken from the first and the last one,
// so each tier must come sorted by time.
std::string textgrid_text(const std::vector<NamedTier>& tiers) {
    auto tier_xmin = [](const NamedTier& t) { return t.intervals.empty() ? 0.0 : t.intervals.front().xmin; };
    auto tier_xmax = [](const NamedTier& t) { return t.intervals.empty() ? 0.0 : t.intervals.back().xmax; };
    // Starts from the first tier and not from 0, so tiers spanning 1 to 3 and 2 to 5 give a grid
    // from 1 to 5. A tier without intervals counts as 0 to 0 and draws the grid's start down to 0.
    double grid_xmin = tiers.empty() ? 0.0 : tier_xmin(tiers.front());
    double grid_xmax = tiers.empty() ? 0.0 : tier_xmax(tiers.front());
    for (const NamedTier& t : tiers) {
        grid_xmin = std::min(grid_xmin, tier_xmin(t));
        grid_xmax = std::max(grid_xmax, tier_xmax(t));
    }
    std::string out = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = " +
                      seconds_text(grid_xmin) + " \nxmax = " + seconds_text(grid_xmax) +
                      " \ntiers? <exists> \nsize = " + std::to_string(tiers.size()) + " \nitem []: \n";
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        const std::vector<TextGridInterval>& intervals = tiers[t].intervals;
        // Items and intervals are numbered from 1 in the file. Each tier states its own span,
        // which may be narrower than the grid's.
        out += "    item [" + std::to_string(t + 1) + "]:\n        class = \"IntervalTier\" \n        name = " +
               quoted_text(tiers[t].name) + " \n        xmin = " + seconds_text(tier_xmin(tiers[t])) +
               " \n        xmax = " + seconds_text(tier_xmax(tiers[t])) +
               " \n        intervals: size = " + std::to_string(intervals.size()) + " \n";
        for (std::size_t i = 0; i < intervals.size(); ++i)
            out += "        intervals [" + std::to_string(i + 1) + "]:\n            xmin = " +
                   seconds_text(intervals[i].xmin) + " \n            xmax = " + seconds_text(intervals[i].xmax) +
                   " \n            text = " + quoted_text(intervals[i].text) + " \n";
    }
    return out;
}

}  // namespace labels
