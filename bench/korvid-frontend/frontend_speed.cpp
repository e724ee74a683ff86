// Times the reading of an audio file into korvid's frames (libsndfile and the
// cepstral front end, one thread) and prints the speed in times real time.
// The figure is the process's CPU time, user and system, so that other work
// on a shared machine does not count; the wall time is printed beside it.
// usage: korvid_frontend_speed AUDIO [RUNS]
#include "base/command_line.h"
#include "base/numbers.h"
#include "spotter/feature_input.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <exception>
#include <iostream>

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string runs_text = "3";
    base::CommandLine cl("korvid_frontend_speed", "AUDIO",
                         "Reads AUDIO into korvid's frames RUNS times and prints the fastest run's speed.");
    cl.option("--runs", "N", "runs to take the fastest of (default 3)", runs_text);
    cl.positionals(1);
    if (const auto status = cl.parse(argc, argv)) return *status;
    const auto runs = base::parse_integer(runs_text);
    if (cl.positional_args().empty() || !runs || *runs < 1) return cl.usage_failure("needs AUDIO and --runs of 1 or more");
    const std::string path = cl.positional_args()[0];
    try {
        double best = 1e300, best_wall = 1e300;
        spotter::loaded_features got;
        for (std::int64_t r = 0; r < *runs; ++r) {
            const double start = cpu_seconds();
            const auto wall_start = std::chrono::steady_clock::now();
            got = spotter::read_feature_file(path);
            best = std::min(best, cpu_seconds() - start);
            best_wall = std::min(best_wall,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count());
        }
        if (!got.audio) throw std::runtime_error(path + ": not audio");
        const double seconds = double(got.audio->samples) / got.audio->framing.rate;
        std::printf("audio_seconds %.1f\nframes %d\nseconds %.3f\nwall_seconds %.3f\nreal_time_factor %.0f\n",
                    seconds, got.seq.frames, best, best_wall, seconds / best);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "korvid_frontend_speed: " << e.what() << '\n';
        return 1;
    }
}
