/*
 * Assigns each labelled stretch of speech to the vocabulary word whose templates match it best,
 * then scores the result against the labels. Classification compares a segment's frames with every
 * template by dynamic time warping, reduces the costs to one per word and takes the lowest, unless
 * the runner-up is too close. The report counts the outcomes in a confusion table. Words are
 * identified by their index in the vocabulary, so both steps need the same one.
 */
#include "spotter/classification.h"

#include "spotter/dtw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace spotter {
namespace {

// Rounds to the nearest frame, so slightly shifted label times still land on the intended one:
// with a period of 100000, time 240000 gives frame 2 and 260000 gives frame 3.
std::int64_t frame_at(std::uint64_t time, std::uint64_t period) {
    return std::int64_t(std::llround(double(time) / double(period)));
}

// Mean of the best_of lowest costs, or of all when there are fewer; a best_of below 1 counts as 1.
// Costs 5, 2 and 4 with best_of 2 give 3. Takes its argument by value because it sorts it.
double word_cost(std::vector<double> costs, int best_of) {
    std::sort(costs.begin(), costs.end());
    const std::size_t k = std::min<std::size_t>(costs.size(), std::size_t(std::max(best_of, 1)));
    double sum = 0;
    for (std::size_t i = 0; i < k; ++i) sum += costs[i];
    return sum / double(k);
}

// Index of the first word spelled exactly like the label, or -1 when there is none.
int word_index(const vocabulary& vocab, const std::string& label) {
    for (std::size_t w = 0; w < vocab.words.size(); ++w)
        if (vocab.words[w].word == label) return int(w);
    return -1;
}

// Fills to width + 1 characters, so columns stay apart even when a text takes the full width; a
// longer text still gets one space.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + ' ' : text + std::string(width - text.size() + 1, ' ');
}

}  // namespace

std::vector<classified_segment> classify_segments(const feature_seq& speech,
                                                  const std::vector<feature_seq>& templates,
                                                  const vocabulary& vocab,
                                                  const std::vector<labels::Segment>& segments,
                                                  std::uint64_t frame_period,
                                                  const classification_options& options) {
    std::vector<classified_segment> out;
    // Each segment yields one result in input order, including those that cannot be classified,
    // which carry a note explaining why.
    for (const labels::Segment& s : segments) {
        classified_segment c;
        // Negative times are raised to 0 before the conversion, as a negative double has no
        // defined value in an unsigned type.
        c.start = std::uint64_t(std::max(s.start, 0.0));
        c.end = std::uint64_t(std::max(s.end, 0.0));
        c.label = s.label;
        // The segment covers frames first up to but not including end, so an end equal to
        // speech.frames is still within the speech.
        const std::int64_t first = frame_at(c.start, frame_period), end = frame_at(c.end, frame_period);
        if (end - first < 3) {
            c.note = "covers fewer than 3 frames";
        } else if (end > speech.frames) {
            c.note = "ends on frame " + std::to_string(end) + ", after the " + std::to_string(speech.frames) +
                     " frames of the speech";
        } else {
            double best = std::numeric_limits<double>::infinity(), second = best;
            for (std::size_t w = 0; w < vocab.words.size(); ++w) {
                std::vector<double> costs;
                for (const int t : vocab.words[w].templates)
                    costs.push_back(dtw_match(templates[std::size_t(t)].frame(0), templates[std::size_t(t)].frames,
                                              speech.frame(first), int(end - first)));
                const double cost = word_cost(costs, options.best_of);
                // The old best becomes the runner-up when it is beaten. On equal costs the earlier
                // word in the vocabulary stays best and the later one becomes second, so any
                // positive margin then rejects a positive cost.
                if (cost < best) {
                    second = best;
                    best = cost;
                    c.word = int(w);
                } else if (cost < second) {
                    second = cost;
                }
            }
            c.cost = best;
            // With a margin of 0.1 and a best cost of 2.0, a second cost of 2.1 is under 2.2 and
            // the segment is rejected, while 2.3 is accepted. With a single word, second stays
            // infinite and nothing is rejected. The cost is kept either way.
            if (c.word >= 0 && second < best * (1 + options.margin) && options.margin > 0) {
                c.note = "rejected: " + vocab.words[std::size_t(c.word)].word + " is not clearly better than the next";
                c.word = -1;
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::string classification_report(const std::vector<classified_segment>& segments, const vocabulary& vocab) {
    const std::size_t words = vocab.words.size();
    // confusion[annotated][assigned], assigned == words: rejected
    std::vector<std::vector<int>> confusion(words, std::vector<int>(words + 1, 0));
    int scored = 0, right = 0, other = 0;
    for (const classified_segment& c : segments) {
        const int truth = word_index(vocab, c.label);
        // Labels outside the vocabulary have no row in the table, so they are left out of the
        // accuracy and only counted for the note.
        if (truth < 0) {
            ++other;
            continue;
        }
        ++scored;
        right += c.word == truth;
        // A negative word goes to the extra last column, so a scored segment without an assignment
        // counts against the accuracy.
        ++confusion[std::size_t(truth)][c.word < 0 ? words : std::size_t(c.word)];
    }
    char line[160];
    std::snprintf(line, sizeof line, "classification: %d of %d segments right, accuracy %.4f", right, scored,
                  scored ? double(right) / scored : 0.0);
    std::string out = line;
    if (other) out += " (" + std::to_string(other) + " segments labelled with no word of the vocabulary left out)";
    out += "\n";
    // Columns are as wide as the longest word, but at least as wide as "rejected". The first
    // column needs 18, the length of its own heading.
    std::size_t width = std::string("rejected").size();
    for (const vocabulary_word& w : vocab.words) width = std::max(width, w.word.size());
    out += padded("annotated\\assigned", std::max<std::size_t>(width, 18));
    for (const vocabulary_word& w : vocab.words) out += padded(w.word, width);
    out += "rejected\n";
    for (std::size_t t = 0; t < words; ++t) {
        out += padded(vocab.words[t].word, std::max<std::size_t>(width, 18));
        // Runs one past the last word to print the rejected column, which ends the line and so
        // gets no padding.
        for (std::size_t a = 0; a <= words; ++a)
            out += a < words ? padded(std::to_string(confusion[t][a]), width) : std::to_string(confusion[t][a]);
        out += "\n";
    }
    return out;
}

}  // namespace spotter
