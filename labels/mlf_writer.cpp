#include "labels/mlf_writer.h"

#include <cstddef>

#include "labels/label_file.h"

namespace labels {

void write_labels(std::string& out, const std::vector<Segment>& records) {
    append_header(out);
    for (const Segment& record : records) append_label_line(out, record.start, record.end, record.label);
    append_terminator(out);
}

void write_labels_in_window(std::string& out, const std::vector<Segment>& records,
                            double window_start, double window_end) {
    append_header(out);
    std::size_t i = 0;
    while (i < records.size() && window_start > records[i].start) ++i;
    for (; i < records.size() && records[i].end <= window_end; ++i)
        append_label_line(out, records[i].start, records[i].end, records[i].label);
    append_terminator(out);
}

}  // namespace labels
