// Hand centres from OpenPose's per-frame JSON.
#include "tracker/hand_proposals.h"

#include "base/messages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tracker {

namespace {

using json = nlohmann::json;

// The line holding byte `offset` of `text` (1 for the first).
long line_at(std::string_view text, std::size_t offset) {
    // An offset past the end counts as the end, so the iterator arithmetic below stays inside the
    // text.
    offset = std::min(offset, text.size());
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// The mean of the confident keypoints of x, y, confidence triples.
std::optional<cv::Point2d> hand_centre(const json& person, const char* key, const std::string& name) {
    const auto found = person.find(key);
    if (found == person.end() || found->is_null()) return std::nullopt;
    // An empty list passes, since 0 % 3 is 0, and ends below as no hand; 63 numbers are 21
    // triples, while 64 are refused.
    if (!found->is_array() || found->size() % 3 != 0)
        throw base::file_error(name + ": " + key + " is not a list of x, y, confidence triples");
    cv::Point2d sum(0, 0);
    int confident = 0;
    for (std::size_t i = 0; i < found->size(); i += 3) {
        const json& x = (*found)[i];
        const json& y = (*found)[i + 1];
        const json& c = (*found)[i + 2];
        if (!x.is_number() || !y.is_number() || !c.is_number())
            throw base::file_error(name + ": " + key + " holds something other than numbers");
        const double cx = x.get<double>(), cy = y.get<double>(), cc = c.get<double>();
        // The negated test drops a keypoint whose confidence only equals the threshold, and would
        // drop a NaN too, which a plain <= would let through.
        if (!(cc > openpose_confidence) || !std::isfinite(cx) || !std::isfinite(cy)) continue;
        sum += cv::Point2d(cx, cy);
        ++confident;
    }
    // Without this a hand with no confident keypoint would be divided by zero.
    if (confident == 0) return std::nullopt;
    return sum / confident;
}

}  // namespace

proposed_hands read_openpose_frame(std::string_view text, const std::string& name) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and line_at from 0, hence the subtraction; byte 0 is kept
        // apart because the unsigned value would wrap round to a huge offset.
        throw base::file_error(name + ":" + std::to_string(line_at(text, e.byte == 0 ? 0 : e.byte - 1)) +
                               ": not JSON (" + e.what() + ")");
    }
    const auto people = document.is_object() ? document.find("people") : document.end();
    // The order matters: the iterator is dereferenced only once it is known to point at a member.
    if (!document.is_object() || people == document.end() || !people->is_array())
        throw base::file_error(name + ": not OpenPose keypoints: no list \"people\"");
    proposed_hands hands;
    // A frame without people is valid input and yields neither hand, unlike a missing list, which
    // throws.
    if (people->empty()) return hands;
    // Only the first person listed is read; others in the frame are ignored.
    const json& person = people->front();
    if (!person.is_object()) throw base::file_error(name + ": not OpenPose keypoints: a person is not an object");
    // The person's right hand is on the picture's left when they face the camera.
    hands.left = hand_centre(person, "hand_right_keypoints_2d", name);
    hands.right = hand_centre(person, "hand_left_keypoints_2d", name);
    return hands;
}

}  // namespace tracker
