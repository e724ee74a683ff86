/*
 * Appends label records as text to a string the caller owns, so several pieces can be built up in
 * one buffer. The whole-file writers put a header and a terminator around the same record loops
 * that callers can also use on their own, for the lists of a corpus.
 */
#include "labels/mlf_writer.h"

#include <cstddef>

#include "labels/label_file.h"

namespace labels {

void append_records(std::string& out, const std::vector<Segment>& records) {
    for (const Segment& record : records) append_label_line(out, record.start, record.end, record.label);
}

void append_records_in_window(std::string& out, const std::vector<Segment>& records, double window_start,
                              double window_end) {
    // Both loops follow the order of the records. For a window 10 to 30, records 5-12, 12-20,
    // 20-35 yield only 12-20.
    std::size_t i = 0;
    while (i < records.size() && window_start > records[i].start) ++i;
    for (; i < records.size() && records[i].end <= window_end; ++i)
        append_label_line(out, records[i].start, records[i].end, records[i].label);
}

void write_labels(std::string& out, const std::vector<Segment>& records) {
    append_header(out);
    append_records(out, records);
    append_terminator(out);
}

void write_labels_in_window(std::string& out, const std::vector<Segment>& records,
                            double window_start, double window_end) {
    append_header(out);
    append_records_in_window(out, records, window_start, window_end);
    append_terminator(out);
}

void append_named_list(std::string& out, std::string_view name, std::string_view lines, bool last) {
    out.append("\"*/");
    out.append(name);
    out.append(".lab\"\n");
    out.append(lines);
    append_terminator(out);
    if (!last) out.push_back('\n');
}

}  // namespace labels
