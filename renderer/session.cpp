/*
 * Converts a session's label times to frame spans, finds where each hand rests, and expresses the
 * hands' movement in each gesture as offsets from that rest. session_inputs runs the steps: spans
 * first, then check_spans, then the rest position and the trajectories, both of which need the
 * spans. Index i means the same gesture in s.gestures, the spans, and the start frames, texts and
 * trajectories of the result. A time or offset out of range is thrown as base::format_error with
 * the source's name put in front.
 */
#include "renderer/session.h"

#include "renderer/recognition_output.h"

#include "base/messages.h"
#include "labels/rest_position.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace renderer {

namespace {

// "1.72 s"
std::string seconds_text(double units) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f s", units / 10000000.0);
    return text;
}

std::string label_text(const labels::Segment& g, std::size_t i) {
    return "label " + std::to_string(i) + " \"" + base::printable(g.label) + "\" (" + seconds_text(g.start) +
           " to " + seconds_text(g.end) + ")";
}

// A trajectory row value: twice the rounded pixel offset.
int doubled_offset(double offset, const std::string& features_name, std::size_t frame) {
    // Far beyond any image; keeps twice the rounded value inside an int.
    constexpr double farthest = 1e8;
    // The negated test refuses NaN as well as distant values. At the limit the result is
    // 200000000, well inside a 32-bit int.
    if (!(std::fabs(offset) <= farthest))
        throw base::format_error(features_name + ": line " + std::to_string(frame + 1) + ": a hand lies " +
                               std::to_string(offset) + " pixels from its rest position, too far to be drawn");
    // Rounding before doubling keeps the value even, so halving it is exact: 3.4 gives 3, then 6,
    // where doubling first would give 7.
    return 2 * static_cast<int>(std::nearbyint(offset));
}

void check_spans(const session& s, const std::vector<frame_span>& spans) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Tests the times, not the frames: -100000 rounds to frame 0 and would pass as a frame
        // number.
        if (s.gestures[i].start < 0 || s.gestures[i].end < 0)
            throw base::format_error(s.gestures_name + ": " + label_text(s.gestures[i], i) +
                                   " lies before the first frame of the features");
        // `end` is not included, so it may equal the number of frames: with 100 frames, a label
        // ending on 100 uses frame 99 last.
        if (spans[i].end > static_cast<std::int64_t>(s.features.size()))
            throw base::format_error(s.features_name + ": " + std::to_string(s.features.size()) +
                                   " frames of features end before the labels of " + s.gestures_name + " do: " +
                                   label_text(s.gestures[i], i) + " ends on frame " + std::to_string(spans[i].end));
    }
}

}  // namespace

frame_span frames_of(const labels::Segment& segment) {
    return {start_frame_of(segment.start), start_frame_of(segment.end)};
}

hand_rest rest_positions(const std::vector<hand_positions>& features, const std::vector<frame_span>& gestures) {
    std::vector<double> values;
    values.reserve(features.size() * 4);
    // Four values a frame, in the order left x, left y, right x, right y; the 4 passed below and
    // the indexes into `rest` depend on it.
    for (const hand_positions& p : features) values.insert(values.end(), {p.left_x, p.left_y, p.right_x, p.right_y});
    std::vector<labels::FrameSpan> spans;
    for (const frame_span& span : gestures) spans.push_back({span.start, span.end});
    const std::vector<double> rest = labels::rest_position(values, 4, spans);
    return {rest[0], rest[1], rest[2], rest[3]};
}

trajectory trajectory_of(const std::vector<hand_positions>& features, frame_span span, const hand_rest& rest,
                         const std::string& features_name) {
    trajectory t;
    // Features are indexed without a bounds check, so the span must have passed check_spans. An
    // empty span gives no rows.
    for (std::int64_t k = span.start; k < span.end; ++k) {
        const hand_positions& p = features[k];
        t.right_dx.push_back(doubled_offset(p.right_x - rest.right_x, features_name, k));
        t.right_dy.push_back(doubled_offset(rest.right_y - p.right_y, features_name, k));
        t.left_dx.push_back(doubled_offset(p.left_x - rest.left_x, features_name, k));
        t.left_dy.push_back(doubled_offset(rest.left_y - p.left_y, features_name, k));
    }
    return t;
}

session_animation session_inputs(const session& s, std::ostream& warnings) {
    session_animation out;
    std::vector<frame_span> spans;
    for (std::size_t i = 0; i < s.gestures.size(); ++i) {
        try {
            spans.push_back(frames_of(s.gestures[i]));
        } catch (const base::format_error& e) {
            throw base::format_error(s.gestures_name + ": " + label_text(s.gestures[i], i) + ": " + e.what());
        }
    }
    check_spans(s, spans);
    out.rest = rest_positions(s.features, spans);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        out.inputs.start_frames.push_back(spans[i].start);
        out.inputs.label_texts.push_back(s.gestures[i].label);
        out.inputs.trajectories.push_back(trajectory_of(s.features, spans[i], out.rest, s.features_name));
        // The short trajectory stays in the list, as dropping it would shift later ones away from
        // their labels.
        if (out.inputs.trajectories.back().rows() < 2)
            warnings << base::program_name() << ": warning: " << s.gestures_name << ": " << label_text(s.gestures[i], i)
                     << " covers fewer than the 2 frames a replay needs; it is not replayed\n";
    }
    // Head movements use no features, so they may run past the last feature frame.
    for (const labels::Segment& movement : s.head) {
        try {
            const frame_span span = frames_of(movement);
            out.inputs.head_movements.push_back({span.start, span.end});
        } catch (const base::format_error& e) {
            throw base::format_error(s.head_name + ": head movement \"" + base::printable(movement.label) + "\": " +
                                   e.what());
        }
    }
    return out;
}

}  // namespace renderer
