#include "samples.h"

#include "../tracker/synthetic_video.h"

#include <fstream>
#include <stdexcept>

// A 40-frame video of two hands moving on straight lines, the skin model of
// their colour and the operator's events: keep the proposal, click the right
// hand in every tracked frame, close the video.
void make_tracker_samples(const std::filesystem::path& dir) {
    namespace synthetic = tracker::synthetic;
    std::filesystem::create_directories(dir / "videos");

    synthetic::video_plan plan;
    plan.frames = 40;
    const synthetic::hand_path left{{80, 140}, {2, -1}};
    const synthetic::hand_path right{{240, 120}, {-2, 2}};
    plan.hands = {left, right};
    synthetic::write_video((dir / "videos/take1.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    std::ofstream(dir / "videos/list.txt") << "take1.avi\n";

    std::ofstream events(dir / "events.txt");
    events << "# skin mask shown: go on\nkey 32\n"
              "# proposal shown: keep it with space\nkey 32\n"
              "# every tracked frame: click the right hand, then a key\n";
    for (int k = 0; k + 1 < plan.frames; ++k) {
        const cv::Point at = right.at(k) / 2;  // the tracker shows half-size frames
        events << "click " << at.x << ' ' << at.y << "\nkey 32\n";
    }
    events << "# end of the video\nkey 32\n";
    if (!events) throw std::runtime_error((dir / "events.txt").string() + ": cannot write");
}
