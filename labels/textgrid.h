#pragma once
// Interval tiers of Praat TextGrid files as labelled segments (the tiers
// themselves are read by labels/textgrid_tiers.h, in either text form).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "labels/segment.h"
#include "labels/textgrid_tiers.h"

namespace labels {

// The intervals of the one interval tier of a TextGrid, in file order: times
// in 100 ns units as written (neither sorted nor checked for gaps), the text
// without its quotes and with any quote characters inside it left as they
// stand in the file, "garbage" for an empty text. Point tiers are passed over.
//
// Throws format_error naming `name` for a file that is not a TextGrid text
// file or departs from Praat's layout (see read_textgrid_tiers), one without
// an interval tier or with several (the message lists them), and, naming the
// tier, the interval and the line, a text holding white space (it could not
// be one word of a label line).
std::vector<Segment> read_textgrid(std::string_view bytes, const std::string& name);

// Reads the file whole; errors name the file and the reason.
std::vector<Segment> read_textgrid_file(const std::filesystem::path& path);

// The interval tier named `tier_name`, or with an empty name the file's only
// interval tier. Refused, naming `file` and listing the tiers: no such tier,
// several of that name, a point tier, no or several interval tiers.
const TextGridTier& interval_tier(const std::vector<TextGridTier>& tiers, std::string_view tier_name,
                                  const std::string& file);

// How a text with quote characters becomes a label.
enum class Quotes {
    as_in_file,  // doubled, as the file holds them
    single,      // as Praat reads them: "" is one quote
};

// The tier's intervals as segments, "garbage" for an empty text. A text
// holding white space is refused naming the file, the tier, the interval and
// its line.
std::vector<Segment> tier_segments(const TextGridTier& tier, const std::string& file, Quotes quotes);

// One interval to write: times in seconds, the text as it should read.
struct TextGridInterval {
    double xmin = 0;
    double xmax = 0;
    std::string text;
};

// Praat's long text form of a TextGrid with one interval tier, as Praat
// writes it: times in the shortest form that reads back the same, texts
// quoted with their quotes doubled. The grid spans the first interval's
// xmin to the last one's xmax (0 to 0 without intervals).
std::string textgrid_text(std::string_view tier_name, const std::vector<TextGridInterval>& intervals);

// The same with several interval tiers; the grid spans them all.
struct NamedTier {
    std::string name;
    std::vector<TextGridInterval> intervals;
};
std::string textgrid_text(const std::vector<NamedTier>& tiers);

}  // namespace labels
