#include "renderer/session_input.h"

#include "base/input_file.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"

#include <algorithm>
#include <cmath>

namespace renderer {

namespace {

bool looks_like_textgrid(std::string_view text) {
    return text.find("ooTextFile") != std::string_view::npos && text.find("TextGrid") != std::string_view::npos;
}

std::vector<labels::Segment> read_annotation(const std::filesystem::path& path) {
    const std::string text = base::read_whole_file(path);
    if (looks_like_textgrid(text.substr(0, 256))) return labels::read_textgrid(text, path.string());
    std::vector<labels::Segment> segments;
    labels::LabelReader reader(text, path.string());
    if (!reader.next_list()) return segments;
    labels::LabelLine line;
    while (reader.next_line(line)) {
        labels::Segment segment;
        labels::parse_number(line.start, segment.start);
        labels::parse_number(line.end, segment.end);
        segment.label = std::string(line.label);
        segments.push_back(std::move(segment));
    }
    return segments;
}

std::vector<labels::Segment> kept_segments(const std::string& choice, const std::vector<std::string>& drop) {
    std::vector<labels::Segment> kept;
    for (labels::Segment& segment : read_annotation(choice)) {
        if (std::find(drop.begin(), drop.end(), segment.label) != drop.end()) continue;
        segment.start = std::nearbyint(segment.start);
        segment.end = std::nearbyint(segment.end);
        kept.push_back(std::move(segment));
    }
    return kept;
}

}  // namespace

session read_session(const session_sources& sources) {
    session s;
    s.gestures_name = sources.gestures;
    s.gestures = kept_segments(sources.gestures, sources.drop);
    if (sources.head) {
        s.head_name = *sources.head;
        s.head = kept_segments(*sources.head, sources.drop);
    }
    s.features_name = base::input_name(sources.features);
    s.features = read_feature_file(sources.features);
    return s;
}

std::vector<std::filesystem::path> session_files(const session_sources& sources) {
    std::vector<std::filesystem::path> files = {sources.gestures, sources.features};
    if (sources.head) files.emplace_back(*sources.head);
    return files;
}

}  // namespace renderer
