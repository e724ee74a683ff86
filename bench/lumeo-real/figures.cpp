// lumeo_real_figures REFERENCE TRACKS JOURNAL FPS: for each hand with a
// reference, the figures of lumeo's CSV output TRACKS (video pixels) against
// it, and the simulated annotator's corrections noted in JOURNAL, one line
// a hand of NAME=VALUE fields:
//   hand, frames (reference frames with an output row), median (px),
//   within20 (%), lost (episodes of >= 0.5 s above 40 px, gaps of up to 3
//   frames without reference not breaking one), corrections, per_minute
//   (corrections per minute of video in which the reference has the hand, a
//   lone missing frame between two present ones counting as present).
#include "tracker/reference_tracks.h"

#include "base/command_line.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rows of lumeo's CSV: frame -> (left, right) in video pixels.
std::map<int, std::pair<cv::Point2d, cv::Point2d>> read_output(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::map<int, std::pair<cv::Point2d, cv::Point2d>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<double> v;
        std::stringstream fields(line);
        for (std::string f; std::getline(fields, f, ',');) v.push_back(base::parse_double(f).value_or(NAN));
        if (v.size() < 10) throw std::runtime_error(path + ": short row '" + line + "'");
        rows[static_cast<int>(v[0])] = {{v[2], v[3]}, {v[6], v[7]}};
    }
    return rows;
}

int corrections(const std::string& journal, const std::string& hand) {
    std::ifstream in(journal);
    if (!in) throw std::runtime_error("cannot open " + journal);
    const std::string mark = "# annotator corrects the " + hand + " hand";
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(mark, 0) == 0) ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine command_line("lumeo_real_figures", "REFERENCE TRACKS JOURNAL FPS",
                                   "Prints the figures of lumeo's tracks against reference tracks.");
    command_line.positionals(4);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    const auto& args = command_line.positional_args();
    if (args.size() != 4) return command_line.usage_failure("four arguments needed");
    try {
        const tracker::reference_tracks reference = tracker::read_reference_tracks(args[0]);
        const auto output = read_output(args[1]);
        const double fps = base::parse_double(args[3]).value_or(25);
        for (const bool left : {true, false}) {
            const std::string hand = left ? "left" : "right";
            std::vector<int> frames;
            std::vector<double> errors;
            for (const auto& [frame, row] : reference) {
                const auto& ref = left ? row.left : row.right;
                if (!ref) continue;
                frames.push_back(frame);
                const auto out = output.find(frame);
                if (out == output.end()) continue;
                const cv::Point2d p = left ? out->second.first : out->second.second;
                errors.push_back(cv::norm(p - *ref));
            }
            if (frames.empty()) continue;
            // Minutes with the hand: its frames and lone gaps between them.
            long present = 0;
            for (std::size_t i = 0; i < frames.size(); ++i)
                present += 1 + (i + 1 < frames.size() && frames[i + 1] - frames[i] == 2 ? 1 : 0);
            const double minutes = present / fps / 60;
            // Lost episodes over the reference frames.
            int lost = 0, run_start = -1, run_last = -1;
            const auto close_run = [&]() {
                if (run_start >= 0 && run_last - run_start + 1 >= 0.5 * fps) ++lost;
                run_start = -1;
            };
            for (const auto& [frame, row] : reference) {
                const auto& ref = left ? row.left : row.right;
                const auto out = output.find(frame);
                if (!ref || out == output.end()) continue;
                const cv::Point2d p = left ? out->second.first : out->second.second;
                const bool far = cv::norm(p - *ref) > 40;
                if (far && run_start >= 0 && frame - run_last <= 4) run_last = frame;
                else if (far) {
                    close_run();
                    run_start = run_last = frame;
                } else close_run();
            }
            close_run();
            std::vector<double> sorted = errors;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            const double median = n == 0 ? NAN : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            const double within = n == 0 ? 0 : 100.0 * std::count_if(errors.begin(), errors.end(), [](double e) { return e <= 20; }) / n;
            const int clicks = corrections(args[2], hand);
            std::printf("hand=%s frames=%zu median=%.1f within20=%.1f lost=%d corrections=%d per_minute=%.1f\n",
                        hand.c_str(), n, median, within, lost, clicks, clicks / minutes);
        }
    } catch (const std::exception& e) {
        std::cerr << "lumeo_real_figures: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
