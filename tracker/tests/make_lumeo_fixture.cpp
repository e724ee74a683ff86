// make_lumeo_fixture DIR: the videos and skin model of lumeo's end-to-end
// tests. Full-frame positions; the tracker works at half of them.
//   take1.avi  12 frames, left hand (80,140) +4/frame in x, right hand (240,120) +4/frame in y
//   gone.avi   10 frames, left hand (60,140) -12/frame in x (leaves the picture), right hand still at (240,120)
//   one.avi     4 frames, a single hand at (160,120): no proposal possible
//   still.avi   1 frame, both hands as in take1
#include "tracker/testing/synthetic_video.h"

#include "base/command_line.h"
#include "base/messages.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

void write_fixture(const std::filesystem::path& dir) {
    namespace synthetic = tracker::synthetic;
    std::filesystem::create_directories(dir / "videos");
    synthetic::video_plan take1;
    take1.hands = {{{80, 140}, {4, 0}}, {{240, 120}, {0, 4}}};
    synthetic::write_video((dir / "videos/take1.avi").string(), take1);

    synthetic::video_plan gone;
    gone.frames = 10;
    gone.hands = {{{60, 140}, {-12, 0}}, {{240, 120}, {0, 0}}};
    synthetic::write_video((dir / "videos/gone.avi").string(), gone);

    synthetic::video_plan one;
    one.frames = 4;
    one.hands = {{{160, 120}, {0, 0}}};
    synthetic::write_video((dir / "videos/one.avi").string(), one);

    synthetic::video_plan still = take1;
    still.frames = 1;
    synthetic::write_video((dir / "videos/still.avi").string(), still);

    synthetic::write_skin_model((dir / "statistics.bin").string());
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine command_line("make_lumeo_fixture", "DIR",
                                   "Writes the test videos of lumeo into DIR/videos and its skin model\n"
                                   "into DIR/statistics.bin.");
    command_line.positionals(1);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    if (command_line.positional_args().empty()) return command_line.usage_failure("the folder DIR is missing");
    try {
        write_fixture(command_line.positional_args()[0]);
    } catch (const std::exception& e) {
        std::cerr << "make_lumeo_fixture: " << e.what() << "\n";
        return base::exit_failure;
    }
    return base::exit_success;
}
