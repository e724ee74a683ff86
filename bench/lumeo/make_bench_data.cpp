// lumeo_bench_data DIR FRAMES [CODEC]: a FRAMES-long 640x480 video (FFV1,
// or CODEC: MJPG) of two moving
// hands in DIR/videos, its list and skin model, DIR/events.txt that clicks
// the right hand in every frame and DIR/assist.events, an assisted session
// in which every frame is accepted as measured.
#include "tracker/testing/synthetic_video.h"
#include "tracker/video_list.h"

#include "base/command_line.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "ui/events.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

void write_bench_data(const std::filesystem::path& dir, int frames, const std::string& codec) {
    namespace synthetic = tracker::synthetic;
    std::filesystem::create_directories(dir / "videos");
    synthetic::video_plan plan;
    plan.size = {640, 480};
    plan.frames = frames;
    plan.hand_side = 60;
    plan.codec = codec;
    // Hands that stand still stay in the picture however long the video is.
    const synthetic::hand_path left{{200, 300}, {0, 0}};
    const synthetic::hand_path right{{440, 240}, {0, 0}};
    plan.hands = {left, right};
    synthetic::write_video((dir / "videos/bench.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    tracker::write_video_list((dir / "videos/list.txt").string(), {"bench.avi"});

    std::vector<ui::operator_event> events = {ui::key_event(32), ui::key_event(32)};
    for (int k = 0; k + 1 < plan.frames; ++k) {
        events.push_back(ui::click_event(220, 120));
        events.push_back(ui::key_event(32));
    }
    events.push_back(ui::key_event(32));
    ui::write_events((dir / "events.txt").string(), events);

    // The same video annotated with --assist: every frame accepted as
    // measured when its timed wait ended.
    std::vector<ui::operator_event> assisted = {ui::key_event(32), ui::key_event(32)};
    assisted.insert(assisted.end(), static_cast<std::size_t>(plan.frames - 1), ui::key_event(-1));
    assisted.push_back(ui::key_event(32));
    ui::write_events((dir / "assist.events").string(), assisted);
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine command_line("lumeo_bench_data", "DIR FRAMES [CODEC]",
                                   "Writes lumeo's benchmark: a FRAMES-long 640x480 video in DIR/videos\n"
                                   "(FFV1, or the FOURCC CODEC), its list, the skin model, DIR/events.txt\n"
                                   "and DIR/assist.events.");
    command_line.positionals(3);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    const auto& args = command_line.positional_args();
    if (args.size() < 2) return command_line.usage_failure("DIR and FRAMES are needed");
    const auto frames = base::parse_integer(args[1]);
    if (!frames || *frames < 1 || *frames > 1000000)
        return command_line.usage_failure("FRAMES must be a whole number from 1 to 1000000, not '" +
                                          base::printable(args[1]) + "'");
    try {
        write_bench_data(args[0], static_cast<int>(*frames), args.size() > 2 ? args[2] : "FFV1");
    } catch (const std::exception& e) {
        std::cerr << "lumeo_bench_data: " << e.what() << "\n";
        return base::exit_failure;
    }
    return base::exit_success;
}
