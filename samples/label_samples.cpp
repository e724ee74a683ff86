// Sample annotation of one 30-second recording for the label tools: two
// one-tier TextGrids as Praat writes them and a label file with garbage and
// silence lines.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "samples.h"

namespace {

struct Interval {
    double end;  // seconds; each interval starts where the one before it ends
    std::string text;
};

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Praat's long text form of a TextGrid with one interval tier.
std::string textgrid(const std::string& tier, const std::vector<Interval>& intervals) {
    const std::string end = seconds(intervals.back().end);
    std::string out = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0 \nxmax = " + end +
                      " \ntiers? <exists> \nsize = 1 \nitem []: \n    item [1]:\n"
                      "        class = \"IntervalTier\" \n        name = \"" + tier +
                      "\" \n        xmin = 0 \n        xmax = " + end + " \n        intervals: size = " +
                      std::to_string(intervals.size()) + " \n";
    double start = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        out += "        intervals [" + std::to_string(i + 1) + "]:\n            xmin = " + seconds(start) +
               " \n            xmax = " + seconds(intervals[i].end) + " \n            text = \"" +
               intervals[i].text + "\" \n";
        start = intervals[i].end;
    }
    return out;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Base tier: spoken commands between garbage intervals (empty texts).
std::vector<Interval> command_tier() {
    const char* commands[] = {"LEFT", "RIGHT", "STRAIGHT"};
    std::vector<Interval> tier;
    for (int i = 0; i < 6; ++i) {
        tier.push_back({i * 5.0 + 2.0, ""});
        tier.push_back({i * 5.0 + 2.8, commands[i % 3]});
    }
    tier.push_back({30.0, ""});
    return tier;
}

// Fill tier: head and hand gestures in the stretches between the commands,
// with one garbage interval written out.
std::vector<Interval> gesture_tier() {
    const char* gestures[] = {"nod", "point_left", "shake", "point_right", "wave"};
    std::vector<Interval> tier = {{0.5, "garbage"}, {1.2, "nod"}};
    for (int i = 0; i < 6; ++i) {
        tier.push_back({i * 5.0 + 3.5, ""});
        tier.push_back({i * 5.0 + 4.5, gestures[i % 5]});
        if (i % 2 == 0 && i < 5) {
            tier.push_back({i * 5.0 + 5.0, ""});
            tier.push_back({i * 5.0 + 5.8, gestures[(i + 2) % 5]});
        }
    }
    tier.push_back({30.0, ""});
    return tier;
}

// A recognizer's output: words, with garbage and silence between them.
std::string recognised_labels() {
    const char* words[] = {"LEFT", "sil", "RIGHT", "Garbage", "STRAIGHT"};
    const char* fillers[] = {"silence", "garbage", "SILENCE", "GARBAGE"};
    std::string out = "#!MLF!#\n\"*/speech.rec\"\n";
    long long t = 0;
    for (int i = 0; i < 24; ++i) {
        const long long length = 2000000 + (i * 7919 % 13) * 500000;
        const char* label = i % 2 ? words[i / 2 % 5] : fillers[i / 2 % 4];
        out += std::to_string(t) + " " + std::to_string(t + length) + " " + label + "\n";
        t += length;
    }
    return out + ".\n";
}

}  // namespace

void make_label_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    write(dir / "molvant.textgrid", textgrid("commands", command_tier()));
    write(dir / "rethic.textgrid", textgrid("gestures", gesture_tier()));
    write(dir / "recognised.mlf", recognised_labels());
}
