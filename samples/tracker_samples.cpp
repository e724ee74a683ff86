#include "samples/samples.h"

#include "tracker/testing/synthetic_video.h"
#include "tracker/video_list.h"

#include "base/output_file.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"
#include "ui/events.h"

#include <string>

namespace {

std::string line(const ui::operator_event& event) { return ui::format_event(event) + "\n"; }

// An assisted session (lumeo --assist): the frames play by themselves, the
// operator makes one wrong correction, takes it back and corrects the left
// hand once.
std::string assisted_events(const tracker::synthetic::video_plan& plan) {
    const cv::Point left_at_20 = plan.hands[0].at(20) / 2;
    std::string events = "# mode assist\n# video take1.avi\n# skin mask shown: go on\n" + line(ui::key_event(32)) +
                         "# proposal shown: keep it with space\n" + line(ui::key_event(32)) +
                         "# each frame waited --pace ms and was accepted as measured: key -1\n";
    for (int k = 0; k < 10; ++k) events += line(ui::key_event(-1));
    events += "# frame 10: a left click puts the right hand in the wrong place; a key accepts it\n" +
              line(ui::click_event(60, 20)) + line(ui::key_event(32)) +
              "# frame 11: Backspace takes frame 10 back, which is shown again and accepted\n" +
              line(ui::key_event(8)) + line(ui::key_event(-1));
    for (int k = 11; k < 20; ++k) events += line(ui::key_event(-1));
    events += "# frame 20: a right click sets the left hand, a key accepts it\n" +
              line(ui::rclick_event(left_at_20.x, left_at_20.y)) + line(ui::key_event(32));
    for (int k = 21; k + 1 < plan.frames; ++k) events += line(ui::key_event(-1));
    return events + "# end of the video\n" + line(ui::key_event(32));
}

// Gesture labels and a head tier made for the video, for feltra to render the
// tracked session beside it: a label file with garbage and silence between
// two gestures, and a one-tier TextGrid with a nod. The video's N frames
// give N - 1 feature lines, which the labels stay within.
void write_session_labels(const std::filesystem::path& dir, const tracker::synthetic::video_plan& plan) {
    const int last = plan.frames - 1;  // frames with features
    const double frame = 400000;       // 100 ns units
    std::string gestures;
    const std::pair<int, const char*> boundaries[] = {{10, "garbage"}, {22, "REACH"}, {28, "silence"},
                                                      {last - 1, "REACH"}, {last, "garbage"}};
    int start = 0;
    for (const auto& [end, label] : boundaries) {
        labels::append_label_line(gestures, start * frame, end * frame, label);
        start = end;
    }
    base::write_file(dir / "take1.lab", gestures);
    base::write_file(dir / "take1-head.TextGrid",
                     labels::textgrid_text("head", {{0, 0.2, ""}, {0.2, 0.64, "nod"}, {0.64, last * 0.04, ""}}));
}

}  // namespace

// The plain mode: keep the proposal, click the right hand in every tracked
// frame, close the video.
std::string plain_tracker_events(const tracker::synthetic::video_plan& plan, const std::string& entry) {
    const tracker::synthetic::hand_path& right = plan.hands[1];
    const std::string marks = entry.empty() ? "" : "# mode plain\n# video " + entry + "\n";
    std::string events = marks + "# skin mask shown: go on\n" + line(ui::key_event(32)) +
                         "# proposal shown: keep it with space\n" + line(ui::key_event(32)) +
                         "# every tracked frame: click the right hand, then a key\n";
    for (int k = 0; k + 1 < plan.frames; ++k) {
        const cv::Point at = right.at(k) / 2;  // the tracker shows half-size frames
        events += line(ui::click_event(at.x, at.y)) + line(ui::key_event(32));
    }
    return events + "# end of the video\n" + line(ui::key_event(32));
}

// A 40-frame video of two hands moving on straight lines, the skin model of
// their colour, two operator sessions (plain and assisted) and the labels of
// the session.
void make_tracker_samples(const std::filesystem::path& dir) {
    namespace synthetic = tracker::synthetic;
    std::filesystem::create_directories(dir / "videos");
    const synthetic::video_plan plan = synthetic::demo_plan();
    synthetic::write_video((dir / "videos/take1.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    tracker::write_video_list((dir / "videos/list.txt").string(), {"take1.avi"});
    base::write_file(dir / "events.txt", plain_tracker_events(plan, "take1.avi"));
    base::write_file(dir / "assist.events", assisted_events(plan));
    // Rectangles of skin on both hands in three frames, for --make-skin-model.
    std::string samples = "# VIDEO FRAME X Y W H (half-size image pixels)\n";
    for (int k : {0, 15, 30})
        for (const synthetic::hand_path& hand : plan.hands) {
            const cv::Point centre = hand.at(k) / 2;
            samples += "videos/take1.avi " + std::to_string(k) + " " + std::to_string(centre.x - 6) + " " +
                       std::to_string(centre.y - 6) + " 12 12\n";
        }
    base::write_file(dir / "skin-samples.txt", samples);
    write_session_labels(dir, plan);
}
