#pragma once
// Inputs of the label tool tests: the fixture files and TextGrids written
// word for word, malformed ones included (labels::textgrid_text writes only
// well-formed ones).
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace labels::test {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(LABELS_FIXTURES) / name;
}

struct Interval {
    std::string xmin, xmax, text;  // as written in the file, text with its quotes
};

// A one-tier TextGrid in Praat's long text form.
inline std::string textgrid(const std::vector<Interval>& intervals, const std::string& tier_name = "words") {
    std::string out =
        "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0 \nxmax = 6 \n"
        "tiers? <exists> \nsize = 1 \nitem []: \n    item [1]:\n        class = \"IntervalTier\" \n"
        "        name = \"" + tier_name + "\" \n        xmin = 0 \n        xmax = 6 \n"
        "        intervals: size = " + std::to_string(intervals.size()) + " \n";
    for (std::size_t i = 0; i < intervals.size(); ++i)
        out += "        intervals [" + std::to_string(i + 1) + "]:\n            xmin = " + intervals[i].xmin +
               " \n            xmax = " + intervals[i].xmax + " \n            text = " + intervals[i].text + " \n";
    return out;
}

// A random label file of up to `count` lines: mostly well-formed label lines
// (so that most are accepted and filtered), among them the dropped labels
// and words they begin or end, scores, odd spacing and line ends, "." lines,
// pattern lines and lines that are no label lines at all.
inline std::string random_label_text(std::mt19937& random, int count = 12) {
    static const std::vector<std::string> lines = {
        "0 1 garbage", "1 2 SILENCE", "2 3 word", "30 40 sil -12.5", "4 5 silence -1 aux 2", "00 0 a\tb  c",
        "6 7 garbage2", "8 9 xsilence", "10 11 GARBAGEGARBAGE", "12 13 silenc", "14 15 Silence", "16 17 garbage -3",
        ".",           " . ",         "\"*/a.lab\"", "*/b.rec",     "",                   "  \t",
        "1 2",         "x 1 a",       "1 2.5 a",     "#!MLF!#",     "\"*/c.lab\" -> d",   ". x",
        "5 6 w\x01\xEF", "7 8 silence\v", "1  2 x",    "3 4 .",       "5 6 .5"};
    static const std::vector<std::string> ends = {"\n", "\r\n", "\n\n", " \n"};
    constexpr std::size_t common = 18;  // the label lines and the list ends
    std::string text = random() % 4 ? "#!MLF!#\n" : "";
    const int length = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    for (int i = 0; i < length; ++i) {
        const std::size_t pick = random() % 100 < 85 ? random() % common : random() % lines.size();
        text += lines[pick] + (i + 1 < length || random() % 2 ? ends[random() % ends.size()] : "");
    }
    return text;
}

}  // namespace labels::test
