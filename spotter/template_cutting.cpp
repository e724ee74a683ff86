/*
 * Cuts labelled intervals of a session into HTK file contents held in memory, and lists them by
 * word; nothing is written to disk here. An interval passes the drop set, the '#' check, the range
 * check and the length check in that order before it is numbered, so one left out uses up no
 * number. The vocabulary text is put together at the end, from the labels in the order of their
 * first kept interval.
 */
#include "spotter/template_cutting.h"

#include "spotter/htk_write.h"

#include "base/messages.h"

#include <cmath>
#include <map>

namespace spotter {
namespace {

constexpr std::uint16_t htk_user_kind = 9;

// With no separator and no leading dot allowed, a label cannot name another folder or "..".
bool safe_file_label(const std::string& label) {
    if (label.empty() || label.front() == '.' || label.size() > 100) return false;
    for (const char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

std::int64_t frame_at(double time, std::uint64_t period) { return std::llround(time / double(period)); }

}  // namespace

cut_result cut_templates(const feature_seq& session, int columns, std::uint64_t frame_period,
                         const std::vector<labels::Segment>& segments, const labels::DropSet& drop,
                         const std::string& annotation_name) {
    cut_result out;
    std::map<std::string, int> per_label;
    std::vector<std::string> order;                  // labels in order of first appearance
    std::map<std::string, std::string> word_files;   // label -> " file file ..."
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const labels::Segment& s = segments[i];
        if (drop.contains(s.label)) continue;
        if (s.label.front() == '#')
            throw base::file_error(annotation_name + ": label \"" + base::printable(s.label) +
                                   "\" starts with '#', which a vocabulary file reads as a comment");
        const std::int64_t first = frame_at(s.start, frame_period), end = frame_at(s.end, frame_period);
        const std::string where = "interval " + std::to_string(i + 1) + " \"" + base::printable(s.label) + "\"";
        // The end frame is exclusive, so an interval may end exactly at session.frames.
        if (first < 0 || end > session.frames) {
            out.notes.push_back(where + " reaches beyond the " + std::to_string(session.frames) +
                                " frames of the features; left out");
            continue;
        }
        // The same minimum as min_template_frames, below which load_templates refuses a template.
        if (end - first < 3) {
            out.notes.push_back(where + " covers fewer than 3 frames; left out");
            continue;
        }
        const int n = ++per_label[s.label];
        if (n == 1) order.push_back(s.label);
        const std::string file = safe_file_label(s.label) ? s.label + "_" + std::to_string(n) + ".htk"
                                                          : "template_" + std::to_string(out.templates.size() + 1) + ".htk";
        htk_header header;
        header.samples = std::int32_t(end - first);
        header.period = std::int32_t(frame_period);
        header.samp_size = std::uint16_t(4 * columns);
        header.parm_kind = htk_user_kind;
        std::vector<float> values;
        for (std::int64_t f = first; f < end; ++f)
            values.insert(values.end(), session.frame(f), session.frame(f) + columns);
        out.templates.push_back({file, s.label, htk_bytes(header, values)});
        word_files[s.label] += " " + file;
    }
    for (const std::string& label : order) out.vocabulary += label + word_files[label] + "\n";
    return out;
}

}  // namespace spotter
