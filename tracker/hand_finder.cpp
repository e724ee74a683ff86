#include "tracker/hand_finder.h"

#include "base/messages.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

namespace tracker {

namespace {

constexpr int face_interval = 12;    // frames between face detections
constexpr int refind_after = 2;      // lost frames before any hand-sized blob will do
constexpr double adapt_rate = 0.05;  // share of a confirmed hand in the model
constexpr double corrected_adapt_rate = 0.2;
constexpr double mean_bound = 1.5;   // standard deviations the mean may wander
constexpr double variance_bounds[2] = {0.5, 3.0};

double chroma_distance(const skin_model& m, double c1, double c2) {
    const double d1 = c1 - m.mean[0], d2 = c2 - m.mean[1];
    return d1 * d1 / m.covariance[0] + d2 * d2 / m.covariance[3];
}

// A blob of the frame's skin mask.
struct blob {
    int label = 0;
    cv::Rect box;
    int area = 0;
    cv::Point2d centroid;
};

struct frame_blobs {
    std::vector<blob> all;
    cv::Size size;
};

void detect_faces(hand_finder& finder, const cv::Mat& work_image) {
    if (!finder.face_ready) return;
    if (finder.frames_to_face-- > 0) return;
    finder.frames_to_face = face_interval - 1;
    // A small grey copy is enough for a face a sixth of the frame high.
    const double scale = std::min(1.0, 160.0 / std::max(1, std::min(work_image.cols, work_image.rows)));
    cv::Mat grey, small;
    cv::cvtColor(work_image, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::equalizeHist(small, small);
    std::vector<cv::Rect> found;
    const int least = std::max(24, std::min(small.cols, small.rows) / 6);
    finder.face_detector.detectMultiScale(small, found, 1.25, 4, 0, cv::Size(least, least));
    finder.faces.clear();
    for (const cv::Rect& r : found) {
        // The face box with the chin and the hair line, back in half-size pixels.
        const cv::Rect box(cvRound((r.x - 0.1 * r.width) / scale), cvRound((r.y - 0.1 * r.height) / scale),
                           cvRound(1.2 * r.width / scale), cvRound(1.35 * r.height / scale));
        finder.faces.push_back(box & cv::Rect(0, 0, work_image.cols, work_image.rows));
    }
}

// A hand followed into a face box stays visible: the face is kept out only
// where no followed hand is expected (grid pixels).
void build_mask(hand_finder& finder, const cv::Mat& ycrcb_image, const std::vector<cv::Point2d>& followed = {}) {
    if (finder.table_stale) rebuild_table(finder);
    const int scale = finder.scale;
    finder.mask.create(ycrcb_image.rows / scale, ycrcb_image.cols / scale, CV_8UC1);
    const unsigned char* table = finder.table.data();
    for (int row = 0; row < finder.mask.rows; ++row) {
        const unsigned char* in = ycrcb_image.ptr<unsigned char>(row * scale);
        unsigned char* out = finder.mask.ptr<unsigned char>(row);
        for (int col = 0; col < finder.mask.cols; ++col) {
            const unsigned char* pixel = in + 3 * scale * col;
            out[col] = pixel[0] < least_luma ? 0 : table[pixel[1] * 256 + pixel[2]];
        }
    }
    const cv::Rect grid(0, 0, finder.mask.cols, finder.mask.rows);
    for (const cv::Rect& face : finder.faces) {
        const cv::Rect box = cv::Rect(face.x / scale, face.y / scale, face.width / scale, face.height / scale) & grid;
        const bool hand_inside = std::any_of(followed.begin(), followed.end(), [&box](cv::Point2d p) {
            return box.contains(cv::Point(cvRound(p.x), cvRound(p.y)));
        });
        if (!hand_inside) finder.mask(box).setTo(0);
    }
    // Specks of background that pass the skin test are no hands.
    cv::morphologyEx(finder.mask, finder.mask, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
}

frame_blobs find_blobs(hand_finder& finder) {
    frame_blobs blobs;
    blobs.size = finder.mask.size();
    const int n = cv::connectedComponentsWithStats(finder.mask, finder.labels, finder.stats, finder.centroids, 8, CV_32S);
    const int least = static_cast<int>(0.08 * finder.hand_side * finder.hand_side);
    for (int i = 1; i < n; ++i) {
        const int* s = finder.stats.ptr<int>(i);
        if (s[cv::CC_STAT_AREA] < least) continue;
        blobs.all.push_back({i, cv::Rect(s[0], s[1], s[2], s[3]), s[cv::CC_STAT_AREA],
                             cv::Point2d(finder.centroids.at<double>(i, 0), finder.centroids.at<double>(i, 1))});
    }
    return blobs;
}

// Pixels of the blob within a window of the hand's size around a point.
struct window_sum {
    int count = 0;
    cv::Point2d mean;
};

window_sum blob_window(const hand_finder& finder, const blob& b, cv::Point2d centre) {
    const int half = static_cast<int>(finder.hand_side / 2);
    const cv::Rect window = cv::Rect(cvRound(centre.x) - half, cvRound(centre.y) - half, 2 * half + 1, 2 * half + 1) & b.box;
    window_sum sum;
    double sx = 0, sy = 0;
    for (int y = window.y; y < window.y + window.height; ++y) {
        const int* labels = finder.labels.ptr<int>(y);
        for (int x = window.x; x < window.x + window.width; ++x)
            if (labels[x] == b.label) {
                sx += x;
                sy += y;
                ++sum.count;
            }
    }
    if (sum.count > 0) sum.mean = {sx / sum.count, sy / sum.count};
    return sum;
}

// A blob much longer than a hand and not much wider is a hand with its
// forearm: the hand is the end away from the image border the arm comes
// from (or, with both ends free, the end nearer the prediction).
std::optional<cv::Point2d> hand_end(const hand_finder& finder, const blob& b, cv::Point2d predicted) {
    const float side = finder.hand_side;
    if (std::max(b.box.width, b.box.height) < 1.6 * side) return std::nullopt;
    const cv::Moments m = cv::moments(finder.labels(b.box) == b.label, true);
    if (m.m00 <= 0) return std::nullopt;
    const double mu20 = m.mu20 / m.m00, mu02 = m.mu02 / m.m00, mu11 = m.mu11 / m.m00;
    const double common = std::sqrt(4 * mu11 * mu11 + (mu20 - mu02) * (mu20 - mu02));
    const double major = (mu20 + mu02 + common) / 2, minor = (mu20 + mu02 - common) / 2;
    // A uniform bar of width w has a variance of w^2/12 across it.
    if (std::sqrt(12 * std::max(minor, 0.0)) > 1.3 * side || major < 2.5 * std::max(minor, 1e-9)) return std::nullopt;
    const double angle = 0.5 * std::atan2(2 * mu11, mu20 - mu02);
    const cv::Point2d axis(std::cos(angle), std::sin(angle));
    const cv::Point2d centre(b.box.x + m.m10 / m.m00, b.box.y + m.m01 / m.m00);
    double low = 0, high = 0;
    for (int y = b.box.y; y < b.box.y + b.box.height; ++y) {
        const int* labels = finder.labels.ptr<int>(y);
        for (int x = b.box.x; x < b.box.x + b.box.width; ++x) {
            if (labels[x] != b.label) continue;
            const double along = (x - centre.x) * axis.x + (y - centre.y) * axis.y;
            low = std::min(low, along);
            high = std::max(high, along);
        }
    }
    const cv::Point2d ends[2] = {centre + axis * low, centre + axis * high};
    const cv::Size size = finder.labels.size();
    const auto from_border = [&size](cv::Point2d p) {
        return std::min({p.x, p.y, size.width - 1 - p.x, size.height - 1 - p.y});
    };
    int pick;
    const double border[2] = {from_border(ends[0]), from_border(ends[1])};
    if (std::fabs(border[0] - border[1]) > side / 2) pick = border[0] > border[1] ? 0 : 1;
    else pick = cv::norm(ends[0] - predicted) < cv::norm(ends[1] - predicted) ? 0 : 1;
    const cv::Point2d inward = pick == 0 ? axis : -axis;
    return ends[pick] + inward * (0.5 * side);
}

bool hand_sized(const hand_finder& finder, const blob& b) {
    const double side = finder.hand_side;
    return b.area <= 4.0 * side * side;
}

// Where the hand would be in this blob for a hand predicted at `predicted`:
// a small blob is the hand; in an arm its hand end; in a large blob the
// part under a hand-sized window moved to its skin a few times.
struct measure {
    cv::Point2d point;
    int count = 0;
    bool valid = false;
};

measure rough_measure(const hand_finder& finder, const blob& b, cv::Point2d predicted);

// The middle of the palm: of the blob's part around `seed`, holes closed,
// the points deepest inside it (fingers and a wrist are narrower than a
// palm), which marks the palm whatever the fingers do.
cv::Point2d palm_centre(const hand_finder& finder, const blob& b, cv::Point2d seed) {
    const int reach = static_cast<int>(0.75 * finder.hand_side);
    const cv::Rect window = cv::Rect(cvRound(seed.x) - reach, cvRound(seed.y) - reach, 2 * reach + 1, 2 * reach + 1) & b.box;
    if (window.area() == 0) return seed;
    cv::Mat part = finder.labels(window) == b.label, depth;
    cv::morphologyEx(part, part, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    cv::copyMakeBorder(part, part, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::distanceTransform(part, depth, cv::DIST_L2, 3);
    double deepest = 0;
    cv::minMaxLoc(depth, nullptr, &deepest);
    if (deepest <= 0) return seed;
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < depth.rows; ++y) {
        const float* d = depth.ptr<float>(y);
        for (int x = 0; x < depth.cols; ++x)
            if (d[x] >= 0.85 * deepest) {
                sx += x;
                sy += y;
                n += 1;
            }
    }
    return {window.x - 1 + sx / n, window.y - 1 + sy / n};
}

measure measure_in(const hand_finder& finder, const blob& b, cv::Point2d predicted) {
    measure m = rough_measure(finder, b, predicted);
    if (m.valid) m.point = palm_centre(finder, b, m.point);
    return m;
}

measure rough_measure(const hand_finder& finder, const blob& b, cv::Point2d predicted) {
    const double side = finder.hand_side;
    if (b.box.width <= 1.5 * side && b.box.height <= 1.5 * side) return {b.centroid, b.area, true};
    if (const auto end = hand_end(finder, b, predicted)) {
        const window_sum w = blob_window(finder, b, *end);
        if (w.count > 0) return {w.mean, w.count, true};
    }
    cv::Point2d at(std::clamp(predicted.x, double(b.box.x), double(b.box.x + b.box.width - 1)),
                   std::clamp(predicted.y, double(b.box.y), double(b.box.y + b.box.height - 1)));
    window_sum w = blob_window(finder, b, at);
    if (w.count == 0) return {};
    for (int step = 0; step < 3; ++step) {
        const window_sum next = blob_window(finder, b, w.mean);
        if (next.count == 0) break;
        w = next;
    }
    return {w.mean, w.count, true};
}

double gate_of(const hand_finder& finder, int hand) {
    const int lost = finder.tracks[hand].lost_frames;
    if (lost >= refind_after) return std::numeric_limits<double>::infinity();
    return finder.hand_side * (0.75 + 0.75 * lost);
}

struct choice {
    int blob = -1;  // index into the frame's blobs, -1 none
    measure at;
};

// Grid pixels to the middle of their cell in the half-size image.
cv::Point to_image(const hand_finder& finder, cv::Point2d p, cv::Size size) {
    const double s = finder.scale, centre = (s - 1) / 2;
    return {std::clamp(cvRound(p.x * s + centre), 0, size.width - 1),
            std::clamp(cvRound(p.y * s + centre), 0, size.height - 1)};
}

cv::Point2d to_grid(const hand_finder& finder, cv::Point2d p, cv::Size grid) {
    const double s = finder.scale, centre = (s - 1) / 2;
    return {std::clamp((p.x - centre) / s, 0.0, grid.width - 1.0), std::clamp((p.y - centre) / s, 0.0, grid.height - 1.0)};
}

}  // namespace

std::string default_face_cascade() {
    for (const char* path : {"/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
                             "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml"})
        if (std::filesystem::exists(path)) return path;
    return "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
}

void open_hand_finder(hand_finder& finder, const skin_model& model, const std::string& cascade_path) {
    finder.base = finder.model = model;
    finder.table_stale = true;
    finder.face_ready = false;
    try {
        finder.face_ready = std::filesystem::exists(cascade_path) && finder.face_detector.load(cascade_path);
    } catch (const cv::Exception&) {
        finder.face_ready = false;
    }
    if (!finder.face_ready)
        base::warn("lumeo", "cannot load the face detector " + base::printable(cascade_path) +
                                " (Debian's opencv-data); faces are not kept out of the skin search");
}

void rebuild_table(hand_finder& finder) {
    finder.table.resize(256 * 256);
    skin_model wide = finder.model;
    wide.covariance[0] = std::max(wide.covariance[0], least_variance);
    wide.covariance[3] = std::max(wide.covariance[3], least_variance);
    for (int c1 = 0; c1 < 256; ++c1)
        for (int c2 = 0; c2 < 256; ++c2)
            finder.table[c1 * 256 + c2] = chroma_distance(wide, c1, c2) < blob_skin_gate ? 255 : 0;
    finder.table_stale = false;
}

bool table_says_skin(const hand_finder& finder, const cv::Vec3b& pixel) {
    return finder.table[pixel[1] * 256 + pixel[2]] != 0;
}

void start_video(hand_finder& finder, const cv::Mat& work_image) {
    const int shorter = std::min(work_image.cols, work_image.rows);
    finder.scale = std::max(1, shorter / 180);
    finder.hand_side = std::max(6.0f, shorter / finder.scale / 4.5f);
    finder.tracks = {};
    finder.flags.clear();
    finder.labels.release();
    finder.faces.clear();
    finder.frames_to_face = 0;
}

hand_pair propose_from_blobs(hand_finder& finder, const cv::Mat& work_image, const cv::Mat& ycrcb_image) {
    detect_faces(finder, work_image);
    build_mask(finder, ycrcb_image);
    const frame_blobs blobs = find_blobs(finder);
    std::vector<std::pair<int, cv::Point2d>> hands;  // (area, hand point)
    for (const blob& b : blobs.all) {
        if (!hand_sized(finder, b) && !hand_end(finder, b, b.centroid)) continue;
        const measure m = measure_in(finder, b, b.centroid);
        if (m.valid) hands.emplace_back(b.area, m.point);
    }
    std::stable_sort(hands.begin(), hands.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const cv::Size size = work_image.size();
    if (hands.empty()) return {cv::Point(size.width / 4, size.height / 2), cv::Point(3 * size.width / 4, size.height / 2)};
    const cv::Point first = to_image(finder, hands[0].second, size);
    if (hands.size() == 1) return {first, first};
    const cv::Point second = to_image(finder, hands[1].second, size);
    return first.x <= second.x ? hand_pair{first, second} : hand_pair{second, first};
}

found_hands find_hands(hand_finder& finder, const cv::Mat& work_image, const cv::Mat& ycrcb_image,
                       const std::array<cv::Point2f, 2>& predicted) {
    detect_faces(finder, work_image);
    const cv::Size size(ycrcb_image.cols / finder.scale, ycrcb_image.rows / finder.scale);
    std::array<cv::Point2d, 2> p;
    std::vector<cv::Point2d> followed;
    for (int h = 0; h < 2; ++h) {
        p[h] = to_grid(finder, predicted[h], size);
        if (finder.tracks[h].lost_frames == 0) followed.push_back(p[h]);
    }
    build_mask(finder, ycrcb_image, followed);
    const frame_blobs blobs = find_blobs(finder);

    // Each hand's candidates: its measure in every blob it may take.
    std::array<std::vector<choice>, 2> options;
    for (int h = 0; h < 2; ++h) {
        const bool refinding = finder.tracks[h].lost_frames >= refind_after;
        for (std::size_t i = 0; i < blobs.all.size(); ++i) {
            const blob& b = blobs.all[i];
            // After a loss only a hand-sized blob (or an arm) is taken.
            if (refinding && !hand_sized(finder, b) && !hand_end(finder, b, p[h])) continue;
            measure m = measure_in(finder, b, p[h] - finder.tracks[h].offset);
            m.point += finder.tracks[h].offset;
            if (m.valid && cv::norm(m.point - p[h]) <= gate_of(finder, h)) options[h].push_back({int(i), m});
        }
        options[h].push_back({});  // no blob
    }
    // One assignment for both hands: least summed distance, a missing hand
    // costing its gate (a lost one the frame's diagonal). A blob is shared
    // only when it is large enough for two hands that touch, or when it is
    // the only blob either hand can take (one hand in view).
    const double diagonal = std::hypot(size.width, size.height);
    const auto cost = [&](int h, const choice& c) {
        if (c.blob < 0) return std::min(gate_of(finder, h), diagonal);
        return cv::norm(c.at.point - p[h]);
    };
    const double side = finder.hand_side;
    double best = std::numeric_limits<double>::infinity();
    std::array<choice, 2> chosen;
    bool shared = false;
    const bool lone_blob = blobs.all.size() == 1;
    for (const choice& l : options[0])
        for (const choice& r : options[1]) {
            double total = cost(0, l) + cost(1, r);
            const bool same = l.blob >= 0 && l.blob == r.blob;
            if (same) {
                const bool merged = blobs.all[l.blob].area >= 1.6 * side * side &&
                                    cv::norm(l.at.point - r.at.point) >= side / 2;
                if (!merged && !lone_blob) continue;
                if (!merged) total += side;
            }
            if (total < best) {
                best = total;
                chosen = {l, r};
                shared = same;
            }
        }

    found_hands found;
    for (int h = 0; h < 2; ++h) {
        const choice& c = chosen[h];
        if (c.blob < 0) {
            found.point[h] = to_image(finder, p[h], work_image.size());
            found.flagged[h] = true;
            ++finder.tracks[h].lost_frames;
            continue;
        }
        found.point[h] = to_image(finder, c.at.point, work_image.size());
        found.count[h] = c.at.count;
        const bool jumped = cv::norm(c.at.point - p[h]) > side;
        found.flagged[h] = jumped || shared || finder.tracks[h].lost_frames > 0;
        finder.tracks[h].lost_frames = 0;
    }
    return found;
}

namespace {

// The chroma of the skin pixels in a small box on a confirmed hand moves
// the model a little towards them; the mean stays within a few standard
// deviations of the loaded model and the variances within a band around
// its own, so background next to a hand cannot pull the model away.
void adapt_model(hand_finder& finder, const cv::Mat& ycrcb_image, cv::Point at, double rate) {
    const int half = std::max(2, static_cast<int>(finder.hand_side * finder.scale / 6));
    const cv::Rect box = cv::Rect(at.x - half, at.y - half, 2 * half + 1, 2 * half + 1) &
                         cv::Rect(0, 0, ycrcb_image.cols, ycrcb_image.rows);
    double n = 0, s1 = 0, s2 = 0, s11 = 0, s22 = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const unsigned char* row = ycrcb_image.ptr<unsigned char>(y);
        for (int x = box.x; x < box.x + box.width; ++x) {
            const double c1 = row[3 * x + 1], c2 = row[3 * x + 2];
            if (chroma_distance(finder.base, c1, c2) >= 2 * blob_skin_gate) continue;
            n += 1;
            s1 += c1;
            s2 += c2;
            s11 += c1 * c1;
            s22 += c2 * c2;
        }
    }
    if (n < 0.3 * box.area() || n < 9) return;
    skin_model& m = finder.model;
    const skin_model& b = finder.base;
    const double mean[2] = {s1 / n, s2 / n};
    const double var[2] = {s11 / n - mean[0] * mean[0], s22 / n - mean[1] * mean[1]};
    const int diagonal[2] = {0, 3};
    for (int c = 0; c < 2; ++c) {
        const double deviation = std::sqrt(b.covariance[diagonal[c]]);
        m.mean[c] = std::clamp((1 - rate) * m.mean[c] + rate * mean[c], b.mean[c] - mean_bound * deviation,
                               b.mean[c] + mean_bound * deviation);
        double& v = m.covariance[diagonal[c]];
        v = std::clamp((1 - rate) * v + rate * std::max(var[c], 1.0), variance_bounds[0] * b.covariance[diagonal[c]],
                       variance_bounds[1] * b.covariance[diagonal[c]]);
    }
    finder.table_stale = true;
}

// The operator's point minus the finder's measure of the blob under it
// (or next to it), when that blob is there and the two are within half a
// hand; otherwise no offset.
cv::Point2d offset_at(const hand_finder& finder, cv::Point taken) {
    if (finder.labels.empty()) return {};
    const cv::Point2d at = to_grid(finder, taken, finder.labels.size());
    const int half = static_cast<int>(finder.hand_side / 2);
    const cv::Rect near = cv::Rect(cvRound(at.x) - half, cvRound(at.y) - half, 2 * half + 1, 2 * half + 1) &
                          cv::Rect(0, 0, finder.labels.cols, finder.labels.rows);
    int label = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int y = near.y; y < near.y + near.height; ++y)
        for (int x = near.x; x < near.x + near.width; ++x) {
            const int l = finder.labels.at<int>(y, x);
            const double d = std::hypot(x - at.x, y - at.y);
            if (l != 0 && d < nearest) {
                nearest = d;
                label = l;
            }
        }
    if (label == 0) return {};
    const int* s = finder.stats.ptr<int>(label);
    const blob b{label, cv::Rect(s[0], s[1], s[2], s[3]), s[cv::CC_STAT_AREA],
                 cv::Point2d(finder.centroids.at<double>(label, 0), finder.centroids.at<double>(label, 1))};
    const measure m = measure_in(finder, b, at);
    if (!m.valid) return {};
    const cv::Point2d offset = at - m.point;
    return cv::norm(offset) <= finder.hand_side / 2 ? offset : cv::Point2d();
}

}  // namespace

cv::Point2f anchor_offset(const hand_finder& finder, int hand) {
    const cv::Point2d o = finder.tracks[hand].offset * finder.scale;
    return {static_cast<float>(o.x), static_cast<float>(o.y)};
}

void settle_hands(hand_finder& finder, int frame_index, const cv::Mat& ycrcb_image, const found_hands& found,
                  const std::array<cv::Point, 2>& taken, const std::array<bool, 2>& corrected) {
    if (frame_index < 0) return;
    if (finder.flags.size() <= static_cast<std::size_t>(frame_index)) finder.flags.resize(frame_index + 1, 0);
    unsigned char flags = 0;
    for (int h = 0; h < 2; ++h) {
        if (found.flagged[h] && !corrected[h]) flags |= static_cast<unsigned char>(1 << h);
        if (!corrected[h]) continue;
        finder.tracks[h].lost_frames = 0;
        finder.tracks[h].offset = offset_at(finder, taken[h]);
    }
    finder.flags[frame_index] = flags;
    // Only hands a person placed, or followed without doubt, teach the model.
    for (int h = 0; h < 2; ++h) {
        if (corrected[h]) adapt_model(finder, ycrcb_image, taken[h], corrected_adapt_rate);
        else if (!found.flagged[h] && frame_index % 4 == 0) adapt_model(finder, ycrcb_image, taken[h], adapt_rate);
    }
}

hand_finder_memory remember(const hand_finder& finder) {
    return {finder.tracks, finder.model, finder.faces, finder.frames_to_face};
}

void restore(hand_finder& finder, const hand_finder_memory& memory) {
    finder.tracks = memory.tracks;
    finder.model = memory.model;
    finder.faces = memory.faces;
    finder.frames_to_face = memory.frames_to_face;
    finder.table_stale = true;
}

int next_flagged_frame(const hand_finder& finder, int frame_index) {
    for (std::size_t k = static_cast<std::size_t>(std::max(frame_index + 1, 0)); k < finder.flags.size(); ++k)
        if (finder.flags[k] != 0) return static_cast<int>(k);
    return -1;
}

}  // namespace tracker
