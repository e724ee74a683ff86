/*
 * Words a warning about fill intervals that a merge cut or dropped, with the records that now
 * stand in their place. fill_loss_report writes the count and up to shown lines; loss_line words
 * one loss, and what_lies_under looks up the merged records that overlap the lost stretch. A loss
 * refers to its interval by index, so fill must be the list the merge was given.
 */
#include "labels/merge_report.h"

#include <algorithm>
#include <charconv>

#include "base/messages.h"

namespace labels {
namespace {

constexpr double units_per_second = 10000000.0;
constexpr std::size_t records_named = 3;  // under one lost stretch

std::string seconds(double units) {
    char text[32];
    // Gives the shortest digits that read back as the same number: 15000000 becomes "1.5".
    // to_chars adds no terminating null, so result.ptr marks the end.
    const auto result = std::to_chars(text, text + sizeof text, units / units_per_second);
    return std::string(text, result.ptr);
}

std::string span(double start, double end) { return seconds(start) + "-" + seconds(end) + " s"; }

// What the merged list holds from `start` to `end` now.
std::string what_lies_under(const std::vector<Segment>& records, double start, double end) {
    std::vector<const Segment*> under;
    // Records that only touch the stretch do not count. A stretch of no length overlaps nothing by
    // that test, so it is put under a record with r.start <= start < r.end.
    for (const Segment& r : records)
        if (std::min(end, r.end) > std::max(start, r.start) || (start == end && r.start <= start && start < r.end))
            under.push_back(&r);
    std::string out;
    for (std::size_t i = 0; i < under.size() && i < records_named; ++i)
        out += (i ? ", " : "") + base::printable(under[i]->label) + " " + span(under[i]->start, under[i]->end);
    if (under.size() > records_named) out += " and " + std::to_string(under.size() - records_named) + " more records";
    // Takes the last record as the one that ends last, so records must be in order of time.
    const double base_end = records.empty() ? 0.0 : records.back().end;
    if (end > base_end || (start == end && under.empty())) {
        if (!out.empty()) out += " and ";
        out += "past the end of the base tier (" + seconds(base_end) + " s)";
    }
    return out;
}

std::string loss_line(const std::vector<Segment>& fill, const std::vector<Segment>& records, const FillLoss& loss) {
    const Segment& interval = fill[loss.index];
    std::string out = "interval " + std::to_string(loss.index + 1) + " (" + base::printable(interval.label) + ", " +
                      span(interval.start, interval.end) + "): ";
    if (loss.dropped)
        return out + "dropped: " + span(interval.start, interval.end) + " lies under " +
               what_lies_under(records, interval.start, interval.end);
    // A cut takes away the front: an interval from 1 to 3 s with kept_start at 2 s keeps 2-3 s and
    // loses 1-2 s.
    out += loss.kept_start < interval.end ? "cut to " + span(loss.kept_start, interval.end)
                                          : "cut to no length at " + seconds(interval.end) + " s";
    return out + ": " + span(interval.start, loss.kept_start) + " lies under " +
           what_lies_under(records, interval.start, loss.kept_start);
}

}  // namespace

std::string fill_loss_report(const std::vector<Segment>& fill, const Merged& merged, std::string_view fill_name,
                             std::string_view prefix, std::size_t shown) {
    const std::size_t count = merged.losses.size();
    if (count == 0) return {};
    std::string out(prefix);
    out += "warning: " + std::to_string(count) + (count == 1 ? " fill interval" : " fill intervals") +
           " cut or dropped\n";
    for (std::size_t i = 0; i < count && i < shown; ++i) {
        out.append(prefix);
        out += "  " + std::string(fill_name) + ", " + loss_line(fill, merged.records, merged.losses[i]) + "\n";
    }
    if (count > shown) {
        out.append(prefix);
        out += "  ... and " + std::to_string(count - shown) + " more\n";
    }
    return out;
}

}  // namespace labels
