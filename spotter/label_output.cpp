/*
 * Turns detections into labelled intervals and renders these as the text of an HTK label file or a
 * Praat TextGrid. detection_intervals comes first: it gives each detection a length and sorts by
 * start, an order that both writers keep and that tier_of relies on. The label file lists the
 * intervals as they are, overlaps included, while the TextGrid passes them word by word through
 * tier_of, which cuts overlaps and fills gaps. Both writers return strings and leave writing files
 * to the caller.
 */
#include "spotter/label_output.h"

#include "labels/label_file.h"
#include "spotter/scores_file.h"

#include <algorithm>
#include <filesystem>

namespace spotter {
namespace {

constexpr double units_per_second = 10000000.0;

// Takes 100 ns units, not seconds: 15500000 units give 1.55.
std::string seconds(std::uint64_t units) { return shortest_double(double(units) / units_per_second); }

// Praat writes a quote inside a string as two, so a"b becomes "a""b". Working byte by byte is fine
// for UTF-8, whose multi-byte characters never contain the quote's byte.
std::string praat_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

struct tier_interval {
    std::uint64_t start, end;
    // A view into the vocabulary's word or a literal, so a tier must not outlive the vocabulary.
    std::string_view text;
};

// A word's intervals with empty ones filling the gaps, from 0 to `length`.
std::vector<tier_interval> tier_of(const std::vector<word_interval>& intervals, int word, std::uint64_t length,
                                   std::string_view text) {
    // Pointers into the caller's list, which stays unchanged here. With length 100, intervals
    // 10-40 and 30-60 give an empty 0-10, the word at 10-30 and 30-60, and an empty 60-100.
    std::vector<const word_interval*> own;
    for (const word_interval& i : intervals)
        if (i.word == word) own.push_back(&i);
    std::vector<tier_interval> tier;
    std::uint64_t at = 0;
    for (std::size_t k = 0; k < own.size(); ++k) {
        const std::uint64_t start = std::max(own[k]->start, at);
        // A detection near the end of the speech can reach past it, because its interval has the
        // length of the longest template, not of the one that matched.
        std::uint64_t end = std::min(own[k]->end, length);
        if (k + 1 < own.size()) end = std::min(end, own[k + 1]->start);
        // Of two intervals with the same start, the earlier is cut to nothing and dropped here,
        // and the later one stands. An interval starting at or after `length` goes the same way.
        if (end <= start) continue;
        if (start > at) tier.push_back({at, start, ""});
        tier.push_back({start, end, text});
        at = end;
    }
    // A word without detections gets one empty interval over the whole length, so its tier is not
    // left without intervals.
    if (at < length) tier.push_back({at, length, ""});
    return tier;
}

}  // namespace

std::vector<word_interval> detection_intervals(const std::vector<detection>& found, const std::vector<int>& longest,
                                               std::uint64_t frame_period) {
    std::vector<word_interval> intervals;
    // With 40 frames as the longest template and a period of 100000, a detection at 5000000 ends
    // at 9000000. `longest` needs an entry for every word index that occurs.
    for (const detection& d : found)
        intervals.push_back({d.time, d.time + std::uint64_t(longest[std::size_t(d.word_index)]) * frame_period,
                             d.word_index, d.sum});
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const word_interval& a, const word_interval& b) { return a.start < b.start; });
    return intervals;
}

std::string mlf_pattern(const std::string& speech) {
    const std::string name = speech == "-" ? "" : std::filesystem::path(speech).stem().string();
    // A quote or control character would break the quoted pattern line. The cast matters where
    // char is signed: bytes of UTF-8 letters would be negative and pass for control characters.
    const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    return plain ? "\"*/" + name + ".lab\"" : std::string(labels::full_pattern);
}

std::string mlf_text(const std::vector<word_interval>& intervals, const vocabulary& vocab, const std::string& speech) {
    std::string out = std::string(labels::mlf_header_line) + '\n' + mlf_pattern(speech) + '\n';
    for (const word_interval& i : intervals) {
        // Starts empty for each interval, because append_double adds to what the string holds.
        std::string sum;
        append_double(sum, i.sum);
        labels::append_label_line(out, labels::LabelLine{std::to_string(i.start), std::to_string(i.end),
                                                         vocab.words[std::size_t(i.word)].word, sum});
    }
    labels::append_terminator(out);
    return out;
}

std::string textgrid_text(const std::vector<word_interval>& intervals, const vocabulary& vocab,
                          std::uint64_t length) {
    // Praat refuses a grid without extent; an empty speech gets 100 ns.
    const std::uint64_t xmax = std::max<std::uint64_t>(length, 1);
    std::string out = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0 \nxmax = " +
                      seconds(xmax) + " \ntiers? <exists> \nsize = " + std::to_string(vocab.words.size()) +
                      " \nitem []: \n";
    for (std::size_t w = 0; w < vocab.words.size(); ++w) {
        const std::string& word = vocab.words[w].word;
        // Built before the tier's header is written, since the header states the number of
        // intervals. It takes xmax rather than `length`, so that the tier ends where the grid does
        // even for an empty speech.
        const std::vector<tier_interval> tier = tier_of(intervals, int(w), xmax, word);
        out += "    item [" + std::to_string(w + 1) + "]:\n        class = \"IntervalTier\" \n        name = " +
               praat_quoted(word) + " \n        xmin = 0 \n        xmax = " + seconds(xmax) +
               " \n        intervals: size = " + std::to_string(tier.size()) + " \n";
        for (std::size_t k = 0; k < tier.size(); ++k)
            out += "        intervals [" + std::to_string(k + 1) + "]:\n            xmin = " + seconds(tier[k].start) +
                   " \n            xmax = " + seconds(tier[k].end) + " \n            text = " + praat_quoted(tier[k].text) +
                   " \n";
    }
    return out;
}

}  // namespace spotter
