/*
 * Lays labels end to end as tier intervals and fills the gaps between them with empty ones; at
 * holds the end of the last interval, so the labels must come in order of time.
 */
#include "labels/label_textgrid.h"

#include "base/messages.h"
#include "labels/label_file.h"

namespace labels {

std::vector<TextGridInterval> intervals_of_labels(const std::vector<Segment>& labels, const std::string& name,
                                                  std::size_t& left_out) {
    constexpr double units_per_second = 10000000.0;
    std::vector<TextGridInterval> intervals;
    double at = 0;  // 100 ns units
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Segment& label = labels[i];
        if (label.end <= label.start) {
            if (label.end < label.start)
                throw format_error(name + ": label " + std::to_string(i + 1) + " (" + base::printable(label.label) +
                                   ") ends at " + format_time(label.end) + ", before its start " +
                                   format_time(label.start));
            // Added to the caller's count, which is not reset here. at stays put, and a label of
            // no length inside another is left out before the overlap check could refuse it.
            ++left_out;
            continue;
        }
        if (label.start < at)
            throw format_error(name + ": label " + std::to_string(i + 1) + " (" + base::printable(label.label) +
                               ") starts at " + format_time(label.start) + ", before the label before it ends (" +
                               format_time(at) + "); the intervals of a TextGrid tier cannot overlap");
        // With at 0, a label from 5000000 to 10000000 gives an empty interval from 0 to 0.5 and
        // then its own, 0.5 to 1.
        if (label.start > at) intervals.push_back({at / units_per_second, label.start / units_per_second, ""});
        intervals.push_back({label.start / units_per_second, label.end / units_per_second, label.label});
        at = label.end;
    }
    if (intervals.empty())
        throw format_error(name + ": holds no label of any length, and a TextGrid tier needs at least one interval");
    return intervals;
}

}  // namespace labels
