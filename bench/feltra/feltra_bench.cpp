// feltra_bench FELTRA ENCODE_ONLY WORKDIR: times feltra headless on a busy
// input against ENCODE_ONLY, a program that only encodes the same number of
// frames of the same size with the same codec, and prints the ratio of wall
// times: feltra draws on one core while it encodes on the other, so encoding
// alone is the floor. Each side runs five times, in turns, and the best
// counts, so that other work on a shared machine disturbs the figure little.
// Processor times (user + system, all threads) are printed beside them.
#include "bench/feltra/run_timing.h"
#include "renderer/testing/busy_input.h"

#include "base/command_line.h"
#include "base/messages.h"
#include "renderer/animation.h"
#include "renderer/figure.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    base::CommandLine cl("feltra_bench", "FELTRA ENCODE_ONLY WORKDIR",
                         "Times the program FELTRA headless on a busy input written into WORKDIR against the\n"
                         "program ENCODE_ONLY, which only encodes as many frames, and prints the ratio of wall times.");
    cl.positionals(3);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 3) return cl.usage_failure("needs FELTRA, ENCODE_ONLY and WORKDIR");
    const std::string feltra = cl.positional_args()[0];
    const std::string encode_only = cl.positional_args()[1];
    try {
        const std::filesystem::path dir = cl.positional_args()[2];
        write_busy_input(dir);
        constexpr int rounds = 5;
        run_times feltra_best, encode_best;
        for (int round = 0; round < rounds; ++round) {
            time_run(feltra_best, dir, "'" + feltra + "' --no-preview --output bench.avi");
            time_run(encode_best, dir, "'" + encode_only + "' encode_only.avi");
        }
        std::printf("busy input: 3000 labels, 800 head movements, %d frames of %dx%d, MJPG\n", renderer::frame_count,
                    renderer::canvas_width, renderer::canvas_height);
        std::printf("feltra (whole run, best of %d): %.2f s wall, %.2f s processor time\n", rounds, feltra_best.wall,
                    feltra_best.processor);
        std::printf("encode only (best of %d):       %.2f s wall, %.2f s processor time\n", rounds, encode_best.wall,
                    encode_best.processor);
        std::printf("feltra/encode-only wall time ratio: %.2f (target <= 1.1)\n", feltra_best.wall / encode_best.wall);
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cerr << "feltra_bench: " << e.what() << '\n';
        return base::exit_failure;
    }
}
