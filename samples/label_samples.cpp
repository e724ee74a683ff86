// Sample annotation of one 30-second recording for the label tools: two
// one-tier TextGrids as Praat writes them and a recognizer's label file with
// scores, garbage and silence lines, all written by the label formats' writers;
// and a corpus of two recordings, each one TextGrid holding both tiers by
// name, with the list that quorral --list reads.
#include <string>
#include <vector>

#include "base/output_file.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"
#include "samples/samples.h"

namespace {

using labels::TextGridInterval;

// Each interval starts where the one before it ends.
struct Interval {
    double end;  // seconds
    std::string text;
};

std::vector<TextGridInterval> contiguous(const std::vector<Interval>& tier) {
    std::vector<TextGridInterval> intervals;
    double start = 0;
    for (const Interval& interval : tier) {
        intervals.push_back({start, interval.end, interval.text});
        start = interval.end;
    }
    return intervals;
}

// Base tier: spoken commands between garbage intervals (empty texts); the
// first command is the `first`-th of LEFT, RIGHT, STRAIGHT.
std::vector<Interval> command_tier(int first = 0) {
    const char* commands[] = {"LEFT", "RIGHT", "STRAIGHT"};
    std::vector<Interval> tier;
    for (int i = 0; i < 6; ++i) {
        tier.push_back({i * 5.0 + 2.0, ""});
        tier.push_back({i * 5.0 + 2.8, commands[(i + first) % 3]});
    }
    tier.push_back({30.0, ""});
    return tier;
}

// Fill tier: head and hand gestures in the stretches between the commands,
// with one garbage interval written out; the first is the `first`-th gesture.
std::vector<Interval> gesture_tier(int first = 0) {
    const char* gestures[] = {"nod", "point_left", "shake", "point_right", "wave"};
    std::vector<Interval> tier = {{0.5, "garbage"}, {1.2, gestures[first % 5]}};
    for (int i = 0; i < 6; ++i) {
        tier.push_back({i * 5.0 + 3.5, ""});
        tier.push_back({i * 5.0 + 4.5, gestures[(i + first) % 5]});
        if (i % 2 == 0 && i < 5) {
            tier.push_back({i * 5.0 + 5.0, ""});
            tier.push_back({i * 5.0 + 5.8, gestures[(i + first + 2) % 5]});
        }
    }
    tier.push_back({30.0, ""});
    return tier;
}

// A recognizer's output as HVite writes it, a log likelihood on every line:
// words, with garbage and silence between them.
std::string recognised_labels() {
    const char* words[] = {"LEFT", "sil", "RIGHT", "Garbage", "STRAIGHT"};
    const char* fillers[] = {"silence", "garbage", "SILENCE", "GARBAGE"};
    std::string out = std::string(labels::mlf_header_line) + "\n\"*/speech.rec\"\n";
    long long t = 0;
    for (int i = 0; i < 24; ++i) {
        const long long length = 2000000 + (i * 7919 % 13) * 500000;
        const std::string start = std::to_string(t), end = std::to_string(t + length);
        // Appended rather than "-" + std::string, which trips a false -Wrestrict of GCC 12.
        std::string score = "-";
        score += std::to_string(length / 1000) + "." + std::to_string(i % 10);
        const char* label = i % 2 ? words[i / 2 % 5] : fillers[i / 2 % 4];
        labels::append_label_line(out, labels::LabelLine{start, end, label, score});
        t += length;
    }
    return out + ".\n";
}

}  // namespace

void make_label_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    base::write_file(dir / "molvant.textgrid", labels::textgrid_text("commands", contiguous(command_tier())));
    base::write_file(dir / "rethic.textgrid", labels::textgrid_text("gestures", contiguous(gesture_tier())));
    base::write_file(dir / "recognised.mlf", recognised_labels());

    const std::filesystem::path corpus = dir / "corpus";
    std::filesystem::create_directories(corpus);
    std::string list = "# recording  base tier  fill tier (paths relative to this folder)\n";
    for (int take = 1; take <= 2; ++take) {
        const std::string name = "take" + std::to_string(take);
        base::write_file(corpus / (name + ".TextGrid"),
                         labels::textgrid_text({{"commands", contiguous(command_tier(take - 1))},
                                                {"gestures", contiguous(gesture_tier(take - 1))}}));
        list += name + " " + name + ".TextGrid:commands " + name + ".TextGrid:gestures\n";
    }
    base::write_file(corpus / "list.txt", list);
}
