#pragma once
// Inputs of the label tool tests: the fixture files and TextGrids written
// word for word, malformed ones included (labels::textgrid_text writes only
// well-formed ones).
#include <filesystem>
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

}  // namespace labels::test
