// feltra_session_bench FELTRA WORKDIR: times feltra rendering a recorded
// session (labels, lumeo's feature file, a head tier) against feltra
// rendering the same frames from the classic input files that the session
// run saves (--save-inputs), and prints the ratio of wall times. The two
// videos must be the same byte for byte. Each side runs five times, in
// turns, and the best counts.
#include "bench/feltra/busy_session.h"
#include "bench/feltra/run_timing.h"

#include "base/command_line.h"
#include "base/input_file.h"
#include "base/messages.h"
#include "renderer/animation.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    base::CommandLine cl("feltra_session_bench", "FELTRA WORKDIR",
                         "Times the program FELTRA on a recorded session written into WORKDIR against the same\n"
                         "frames rendered from the classic inputs it saves, and prints the ratio of wall times.");
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 2) return cl.usage_failure("needs FELTRA and WORKDIR");
    // Runs happen in the session's folders: the program's path must not be relative.
    std::string feltra = std::filesystem::absolute(cl.positional_args()[0]).string();
    feltra = "'" + feltra + "' --no-preview --output bench.avi";
    try {
        const std::filesystem::path session_dir = std::filesystem::path(cl.positional_args()[1]) / "session";
        const std::filesystem::path classic_dir = session_dir / "classic";
        write_busy_session(session_dir);
        const std::string session = feltra + " --labels gestures.lab --features take.txt --head head.TextGrid";
        run_times session_best, classic_best, ignored;
        time_run(ignored, session_dir, session + " --save-inputs classic");
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            time_run(session_best, session_dir, session);
            time_run(classic_best, classic_dir, feltra);
        }
        if (base::read_whole_file(session_dir / "bench.avi") != base::read_whole_file(classic_dir / "bench.avi"))
            throw std::runtime_error("the session's video differs from the classic inputs' video");
        std::printf("session: 300 gestures, 100 nods, %d frames of features; the same %d frames from classic inputs\n",
                    renderer::frame_count, renderer::frame_count);
        std::printf("feltra on the session (best of %d):        %.2f s wall, %.2f s processor time\n", rounds,
                    session_best.wall, session_best.processor);
        std::printf("feltra on the classic inputs (best of %d): %.2f s wall, %.2f s processor time\n", rounds,
                    classic_best.wall, classic_best.processor);
        std::printf("session/classic wall time ratio: %.2f (target <= 1.1)\n", session_best.wall / classic_best.wall);
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cerr << "feltra_session_bench: " << e.what() << '\n';
        return base::exit_failure;
    }
}
