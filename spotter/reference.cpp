#include "spotter/reference.h"

#include "base/input_file.h"
#include "labels/label_file.h"
#include "labels/text_encoding.h"
#include "labels/textgrid.h"

#include <stdexcept>

namespace spotter {
namespace {

bool is_textgrid(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;  // UTF-16: Praat's choice
    return bytes.substr(0, 200).find("ooTextFile") != std::string_view::npos;
}

std::vector<labels::Segment> read_label_file(std::string_view text, const std::string& name) {
    if (labels::has_several_lists(text))
        throw labels::format_error(name + ": holds several label lists; a reference is one list");
    labels::LabelReader reader(text, name);
    std::vector<labels::Segment> segments;
    if (!reader.next_list()) return segments;
    for (labels::LabelLine line; reader.next_line(line);) {
        labels::Segment s;
        labels::parse_number(line.start, s.start);
        labels::parse_number(line.end, s.end);
        s.label = std::string(line.label);
        segments.push_back(std::move(s));
    }
    return segments;
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && base::is_space(line.front())) line.remove_prefix(1);
    while (!line.empty() && base::is_space(line.back())) line.remove_suffix(1);
    return line;
}

// The toolkit's TextGrid reader takes one tier after the 14 header lines, so
// each tier is handed to it behind the file's own 8 header lines.
std::vector<labels::Segment> read_textgrid(std::string_view bytes, const std::string& name) {
    const std::string text = labels::to_utf8(bytes, name);
    std::vector<std::size_t> line_starts;
    for (std::size_t pos = 0; pos < text.size(); pos = text.find('\n', pos) + 1) {
        line_starts.push_back(pos);
        if (text.find('\n', pos) == std::string::npos) break;
    }
    constexpr std::size_t file_header_lines = 8;
    auto line = [&](std::size_t i) {
        const std::size_t end = i + 1 < line_starts.size() ? line_starts[i + 1] : text.size();
        return std::string_view(text).substr(line_starts[i], end - line_starts[i]);
    };
    std::vector<std::size_t> tier_lines;
    for (std::size_t i = file_header_lines; i < line_starts.size(); ++i)
        if (const std::string_view l = trimmed(line(i)); l.starts_with("item [") && l != "item []:")
            tier_lines.push_back(i);
    if (tier_lines.empty()) return labels::read_textgrid(text, name);  // the reader says what is wrong

    const std::string header = text.substr(0, line_starts[file_header_lines]);
    std::vector<labels::Segment> segments;
    for (std::size_t t = 0; t < tier_lines.size(); ++t) {
        const std::size_t begin = line_starts[tier_lines[t]];
        const std::size_t end = t + 1 < tier_lines.size() ? line_starts[tier_lines[t + 1]] : text.size();
        if (tier_lines[t] + 1 < line_starts.size() && trimmed(line(tier_lines[t] + 1)).find("\"IntervalTier\"") ==
                                                          std::string_view::npos)
            throw std::runtime_error(name + ": tier " + std::to_string(t + 1) +
                                     " is not an interval tier; a reference needs interval tiers");
        const auto tier = labels::read_textgrid(header + text.substr(begin, end - begin), name);
        segments.insert(segments.end(), tier.begin(), tier.end());
    }
    return segments;
}

}  // namespace

std::vector<labels::Segment> read_reference(std::string_view bytes, const std::string& name) {
    return is_textgrid(bytes) ? read_textgrid(bytes, name) : read_label_file(bytes, name);
}

std::vector<labels::Segment> read_reference_file(const std::string& path) {
    return read_reference(base::read_whole_file(path), path);
}

}  // namespace spotter
