/*
 * Loads the parts of a session from their sources: gestures, optional head movements, then hand
 * positions, in that order, so the first source that fails decides the error. Without a head
 * source, s.head and s.head_name stay empty.
 */
#include "renderer/session_input.h"

#include "base/input_file.h"
#include "labels/annotation.h"

#include <cmath>

namespace renderer {

namespace {

// The segments not dropped, their times taken to whole units.
std::vector<labels::Segment> kept_segments(const labels::TierChoice& choice, const labels::DropSet& drop) {
    std::vector<labels::Segment> kept;
    for (labels::Segment& segment : labels::read_annotation(choice)) {
        if (drop.contains(segment.label)) continue;
        // Rounded here so that frames are computed from whole units: 200000.4 would give frame 1
        // (0.500001 rounded), 200000 gives frame 0 (0.5, to even).
        segment.start = std::nearbyint(segment.start);
        segment.end = std::nearbyint(segment.end);
        kept.push_back(std::move(segment));
    }
    return kept;
}

}  // namespace

session read_session(const session_sources& sources) {
    session s;
    const labels::TierChoice gestures = labels::parse_tier_choice(sources.gestures);
    s.gestures_name = labels::describe(gestures);
    s.gestures = kept_segments(gestures, sources.drop);
    if (sources.head) {
        const labels::TierChoice head = labels::parse_tier_choice(*sources.head);
        s.head_name = labels::describe(head);
        s.head = kept_segments(head, sources.drop);
    }
    s.features_name = base::input_name(sources.features);
    s.features = read_feature_file(sources.features);
    return s;
}

}  // namespace renderer
