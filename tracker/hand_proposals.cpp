/*
 * Reads hand positions computed by other programs into a map from frame number to positions.
 * read_hand_proposals chooses between a folder of per-frame JSON files and a CSV, and either
 * reader ends with a complete map or a thrown error. Positions stay in pixels of the stored video
 * until in_work_image halves them. proposals_path only builds a name and touches no file.
 */
#include "tracker/hand_proposals.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/numbers.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace tracker {

namespace {

namespace fs = std::filesystem;

// Cuts at every comma, with no quoting, and keeps empty fields: "7,,3" gives "7", "" and "3". An
// empty line gives one empty field, never an empty list.
std::vector<std::string> fields_of(std::string line) {
    // std::getline leaves the '\r' of a CRLF line, which the trimming below would not remove.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    for (std::string& field : fields) {
        field.erase(0, field.find_first_not_of(" \t"));
        // The erase above has already emptied a field of blanks alone; npos + 1 is then 0 and this
        // erases nothing.
        field.erase(field.find_last_not_of(" \t") + 1);
    }
    return fields;
}

double coordinate(const std::string& field, const std::string& where, const char* what) {
    const auto value = base::parse_double(field);
    // The bound keeps the later rounding to int in range, and isfinite turns away NaN, which the
    // comparison alone would let through. Negative values pass.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e6)
        throw base::file_error(where + ": " + what + " must be a number of pixels, not '" + base::printable(field) +
                               "'");
    return *value;
}

// The frame number of NAME_<FRAME>_keypoints.json, or none for another name.
std::optional<int> keypoints_frame(const std::string& file_name) {
    const std::string suffix = "_keypoints.json";
    if (!file_name.ends_with(suffix)) return std::nullopt;
    const std::string stem = file_name.substr(0, file_name.size() - suffix.size());
    const std::size_t underscore = stem.find_last_of('_');
    const std::string digits = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    // Digits alone are let through, so a sign or a space makes the name no frame file:
    // take_-3_keypoints.json is skipped.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto frame = base::parse_integer(digits);
    if (!frame || *frame > 1000000000) return std::nullopt;
    return static_cast<int>(*frame);
}

hand_proposals read_openpose_folder(const std::string& folder) {
    hand_proposals proposals;
    std::map<int, std::string> named;  // the file of each frame, for a frame named twice
    std::error_code error;
    // With the error code overloads a failure ends the loop instead of throwing, so it is looked
    // at afterwards, before an empty result is blamed on the file names.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto frame = keypoints_frame(name);
        if (!frame) continue;
        const std::string path = it->path().string();
        // Names with different beginnings can share a number, as a_7_keypoints.json and
        // b_7_keypoints.json do; directory order is unspecified, so neither could be preferred
        // reliably.
        if (const auto [at, fresh] = named.emplace(*frame, path); !fresh)
            throw base::file_error(path + ": frame " + std::to_string(*frame) + " is also " + at->second);
        proposals[*frame] = read_openpose_frame(base::read_whole_file(path), path);
    }
    if (error) throw base::system_error("cannot read the folder", folder, error.value());
    if (named.empty())
        throw base::file_error(folder + ": no OpenPose files NAME_<FRAME>_keypoints.json in this folder");
    return proposals;
}

}  // namespace

hand_proposals read_hand_csv(std::istream& in, const std::string& name) {
    hand_proposals proposals;
    std::string line;
    if (!std::getline(in, line) || fields_of(line) != std::vector<std::string>{"frame", "hand", "x", "y", "score"})
        throw base::file_error(name + ":1: expected the header line 'frame,hand,x,y,score'");
    for (long number = 2; std::getline(in, line); ++number) {
        if (fields_of(line) == std::vector<std::string>{""}) continue;
        const std::string where = name + ":" + std::to_string(number);
        const auto fields = fields_of(line);
        if (fields.size() != 5) throw base::file_error(where + ": expected 'frame,hand,x,y,score'");
        const auto frame = base::parse_integer(fields[0]);
        if (!frame || *frame < 0 || *frame > 1000000000)
            throw base::file_error(where + ": frame must be a whole number from 0, not '" +
                                   base::printable(fields[0]) + "'");
        if (fields[1] != "left" && fields[1] != "right")
            throw base::file_error(where + ": hand must be left or right, not '" + base::printable(fields[1]) + "'");
        const cv::Point2d point(coordinate(fields[2], where, "x"), coordinate(fields[3], where, "y"));
        if (!base::parse_double(fields[4]))
            throw base::file_error(where + ": score must be a number, not '" + base::printable(fields[4]) + "'");
        proposed_hands& hands = proposals[static_cast<int>(*frame)];
        std::optional<cv::Point2d>& hand = fields[1] == "left" ? hands.left : hands.right;
        if (hand)
            throw base::file_error(where + ": the " + fields[1] + " hand of frame " + fields[0] +
                                   " is given a second time");
        hand = point;
    }
    // getline stops alike at the end and on a failure; without this a cut-off read would pass for
    // a complete file.
    if (in.bad()) throw base::file_error(name + ": read error");
    return proposals;
}

hand_proposals read_hand_proposals(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return read_openpose_folder(path);
    std::istringstream in(base::read_whole_file(path));
    return read_hand_csv(in, path);
}

std::string proposals_path(const std::string& pattern, const std::string& entry) {
    const std::string stem = entry.substr(0, entry.find('.'));
    std::string path;
    std::size_t from = 0;
    // The search runs over the pattern, not the result, so braces in an entry's name are not
    // replaced again. "{}/h_{}.csv" with take1.avi gives "take1/h_take1.csv".
    for (std::size_t at; (at = pattern.find("{}", from)) != std::string::npos; from = at + 2)
        path += pattern.substr(from, at - from) + stem;
    return path + pattern.substr(from);
}

// cvRound takes halves to the even number: a video x of 5 becomes 2, and 7 becomes 4.
cv::Point in_work_image(const cv::Point2d& video_point) {
    // The half-size image's pixel (x, y) is the video's pixel (2x, 2y).
    return {cvRound(video_point.x / 2), cvRound(video_point.y / 2)};
}

}  // namespace tracker
