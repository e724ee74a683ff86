#include "samples.h"

#include "synthetic_video.h"
#include "video_list.h"

#include "base/output_file.h"
#include "ui/events.h"

#include <string>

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
    tracker::write_video_list((dir / "videos/list.txt").string(), {"take1.avi"});

    // The events with comments for the reader, one event a line as the
    // event file's own writer puts them.
    std::string events = "# skin mask shown: go on\n" + ui::format_event(ui::key_event(32)) +
                         "\n# proposal shown: keep it with space\n" + ui::format_event(ui::key_event(32)) +
                         "\n# every tracked frame: click the right hand, then a key\n";
    for (int k = 0; k + 1 < plan.frames; ++k) {
        const cv::Point at = right.at(k) / 2;  // the tracker shows half-size frames
        events += ui::format_events({ui::click_event(at.x, at.y), ui::key_event(32)});
    }
    events += "# end of the video\n" + ui::format_event(ui::key_event(32)) + "\n";
    base::write_file(dir / "events.txt", events);
}
