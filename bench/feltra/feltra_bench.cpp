// feltra_bench FELTRA WORKDIR: times feltra headless on a busy input against a
// loop that only encodes the same number of frames of the same size with the
// same codec, and prints the ratio. Times are processor times (user + system,
// all threads), and each side runs three times with the best counting, so
// other work on a shared machine disturbs the figure little.
#include "busy_input.h"

#include "base/command_line.h"
#include "renderer/animation.h"
#include "renderer/recognition_output.h"

#include <opencv2/videoio.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

double cpu_seconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double time_feltra(const std::string& feltra, const std::filesystem::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && '" + feltra +
                                "' --no-preview --output bench.avi >console.txt 2>errors.txt";
    const double start = cpu_seconds(RUSAGE_CHILDREN);
    const int status = std::system(command.c_str());
    const double elapsed = cpu_seconds(RUSAGE_CHILDREN) - start;
    if (status != 0) throw std::runtime_error("feltra failed; see " + (dir / "errors.txt").string());
    return elapsed;
}

// Figures as the renderer draws them, prepared before the clock starts and
// cycled through, so the encoder sees the same kind of content.
std::vector<cv::Mat> prepared_frames() {
    renderer::animation_inputs inputs;
    inputs.head_movements = {{0, 40}};
    std::vector<cv::Mat> frames;
    renderer::animation_state state;
    for (int k = 0; k < 50; ++k) {
        renderer::advance_to_frame(state, inputs, k);
        state.pose.hand_left.y -= k;
        state.pose.hand_right.x += k;
        cv::Mat canvas = renderer::make_canvas();
        renderer::draw_figure(canvas, state.pose);
        frames.push_back(canvas);
    }
    return frames;
}

double time_encode_only(const std::filesystem::path& dir, const std::vector<cv::Mat>& frames) {
    const double start = cpu_seconds(RUSAGE_SELF);
    cv::VideoWriter writer((dir / "encode_only.avi").string(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), renderer::frames_per_second,
                           frames.front().size(), true);
    if (!writer.isOpened()) throw std::runtime_error("cannot open the encode-only writer");
    for (int k = 0; k < renderer::frame_count; ++k) writer.write(frames[k % frames.size()]);
    writer.release();
    return cpu_seconds(RUSAGE_SELF) - start;
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine cl("feltra_bench", "FELTRA WORKDIR",
                         "Times the program FELTRA headless on a busy input written into WORKDIR against a loop\n"
                         "that only encodes as many frames, and prints the ratio of processor times.");
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() < 2) return cl.usage_failure("needs FELTRA and WORKDIR");
    const std::string feltra = cl.positional_args()[0];
    try {
        const std::filesystem::path dir = cl.positional_args()[1];
        write_busy_input(dir);
        const std::vector<cv::Mat> frames = prepared_frames();
        double feltra_best = 1e300, encode_best = 1e300;
        for (int round = 0; round < 3; ++round) {
            feltra_best = std::min(feltra_best, time_feltra(feltra, dir));
            encode_best = std::min(encode_best, time_encode_only(dir, frames));
        }
        std::printf("busy input: 3000 labels, 800 head movements, %d frames of %dx%d, MJPG\n", renderer::frame_count,
                    renderer::canvas_width, renderer::canvas_height);
        std::printf("feltra (whole run, best of 3): %.2f s processor time\n", feltra_best);
        std::printf("encode only (best of 3):       %.2f s processor time\n", encode_best);
        std::printf("feltra/encode-only time ratio: %.2f (target <= 1.2)\n", feltra_best / encode_best);
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cerr << "feltra_bench: " << e.what() << '\n';
        return base::exit_failure;
    }
}
