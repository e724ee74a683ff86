// lumeo_bench_data DIR FRAMES: a FRAMES-long 640x480 video of two moving
// hands in DIR/videos, its list and skin model, and DIR/events.txt that
// clicks the right hand in every frame.
#include "synthetic_video.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lumeo_bench_data DIR FRAMES\n";
        return 2;
    }
    namespace synthetic = tracker::synthetic;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "videos");
    synthetic::video_plan plan;
    plan.size = {640, 480};
    plan.frames = std::stoi(argv[2]);
    plan.hand_side = 60;
    // Hands that stand still stay in the picture however long the video is.
    const synthetic::hand_path left{{200, 300}, {0, 0}};
    const synthetic::hand_path right{{440, 240}, {0, 0}};
    plan.hands = {left, right};
    synthetic::write_video((dir / "videos/bench.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    std::ofstream(dir / "videos/list.txt") << "bench.avi\n";

    std::ofstream events(dir / "events.txt");
    events << "key 32\nkey 32\n";
    for (int k = 0; k + 1 < plan.frames; ++k) events << "click 220 120\nkey 32\n";
    events << "key 32\n";
    return events ? 0 : 1;
}
