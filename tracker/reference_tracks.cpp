/*
 * Parses a CSV of reference hand centres into a map from frame number to the left and right hand.
 * Each row is split at its commas, checked field by field and merged into its frame's entry, so
 * the two hands of a frame may come in any order and on distant lines. The first bad row throws,
 * and no partial map is returned.
 */
#include "tracker/reference_tracks.h"

#include "base/messages.h"
#include "base/numbers.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace tracker {

namespace {

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // An empty field between commas is kept, but one after the last comma is not: "7,left,12,"
    // gives three fields and is refused below as too short.
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

}  // namespace

reference_tracks read_reference_tracks(std::istream& in, const std::string& name) {
    reference_tracks tracks;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        // Files with CRLF line ends would otherwise carry the '\r' into the last field, and blank
        // lines would not look empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || (number == 1 && line.rfind("frame,", 0) == 0)) continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        const std::vector<std::string> f = fields_of(line);
        // The score may be absent, and it is never checked when present.
        if (f.size() < 4) throw base::file_error(where + "expected frame,hand,x,y[,score], not '" + base::printable(line) + "'");
        const auto frame = base::parse_integer(f[0]);
        const auto x = base::parse_double(f[2]);
        const auto y = base::parse_double(f[3]);
        // The upper limit also keeps the cast to int below from overflowing.
        if (!frame || *frame < 0 || *frame > 100000000)
            throw base::file_error(where + "the frame '" + base::printable(f[0]) + "' is not a frame number");
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y) || std::fabs(*x) > 1e6 || std::fabs(*y) > 1e6)
            throw base::file_error(where + "the position is not a pair of pixel numbers");
        std::optional<cv::Point2d>* hand = nullptr;
        // Finds the frame's entry or creates an empty one, so the second hand of a frame joins the
        // first.
        reference_frame& row = tracks[static_cast<int>(*frame)];
        if (f[1] == "left") hand = &row.left;
        else if (f[1] == "right") hand = &row.right;
        else throw base::file_error(where + "the hand is '" + base::printable(f[1]) + "', not left or right");
        // Tests whether the optional already holds a point, not whether the pointer is set.
        if (*hand) throw base::file_error(where + "frame " + f[0] + " has its " + f[1] + " hand twice");
        *hand = cv::Point2d(*x, *y);
    }
    return tracks;
}

reference_tracks read_reference_tracks(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw base::system_error("cannot open reference tracks", path, errno);
    return read_reference_tracks(in, path);
}

}  // namespace tracker
