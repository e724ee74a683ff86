// lumeo_real_samples REFERENCE VIDEO WIDTH HEIGHT: the samples file a user
// would make for --make-skin-model by dragging a small square over the palm
// in the first frames where the hand is seen: one square on each reference
// centre of the first five frames with a row, in pixels of the half-size
// image, its side a 30th of that image's shorter side.
#include "tracker/reference_tracks.h"

#include "base/command_line.h"
#include "base/numbers.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    base::CommandLine command_line("lumeo_real_samples", "REFERENCE VIDEO WIDTH HEIGHT",
                                   "Prints skin samples on the reference hand centres of the first frames.");
    command_line.positionals(4);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    const auto& args = command_line.positional_args();
    if (args.size() != 4) return command_line.usage_failure("four arguments needed");
    try {
        const tracker::reference_tracks tracks = tracker::read_reference_tracks(args[0]);
        const int width = static_cast<int>(base::parse_integer(args[2]).value_or(0)) / 2;
        const int height = static_cast<int>(base::parse_integer(args[3]).value_or(0)) / 2;
        const int side = std::max(4, std::min(width, height) / 30);
        int frames = 0;
        for (const auto& [frame, row] : tracks) {
            if (frames++ == 5) break;
            for (const auto& hand : {row.left, row.right}) {
                if (!hand) continue;
                const int x = std::clamp(cvRound(hand->x / 2) - side / 2, 0, width - side);
                const int y = std::clamp(cvRound(hand->y / 2) - side / 2, 0, height - side);
                std::printf("%s %d %d %d %d %d\n", args[1].c_str(), frame, x, y, side, side);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "lumeo_real_samples: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
