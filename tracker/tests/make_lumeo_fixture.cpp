// make_lumeo_fixture DIR: the videos and skin model of lumeo's end-to-end
// tests. Full-frame positions; the tracker works at half of them.
//   take1.avi  12 frames, left hand (80,140) +4/frame in x, right hand (240,120) +4/frame in y
//   gone.avi   10 frames, left hand (60,140) -12/frame in x (leaves the picture), right hand still at (240,120)
//   one.avi     4 frames, a single hand at (160,120): no proposal possible
//   still.avi   1 frame, both hands as in take1
#include "synthetic_video.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_lumeo_fixture DIR\n";
        return 2;
    }
    namespace synthetic = tracker::synthetic;
    const std::filesystem::path dir = argv[1];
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
    return 0;
}
