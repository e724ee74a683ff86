// korvid_bench_data DIR: ten minutes of generated speech (60,000 frames) and
// six templates of 40 to 80 frames, with noisy template copies planted every
// few hundred frames so that the detectors have runs to report.
#include "base/command_line.h"
#include "spotter/htk_write.h"
#include "spotter/synthetic_speech.h"
#include "spotter/templates.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

using namespace spotter;

void write_bench_data(const std::filesystem::path& dir) {
    speech_generator gen(2024);
    const int lengths[3][2] = {{60, 66}, {40, 48}, {80, 72}};
    std::vector<std::vector<float>> firsts;
    for (int c = 0; c < 3; ++c) {
        const auto first = noise_frames(gen, lengths[c][0]);
        write_htk_file(dir / template_files[2 * c], first);
        write_htk_file(dir / template_files[2 * c + 1], second_recording(gen, first, lengths[c][1]));
        firsts.push_back(first);
    }
    const int frames = 60000;
    auto speech = noise_frames(gen, frames);
    for (int at = 100, c = 0; at + 200 < frames; at += 237, c = (c + 1) % 3) plant(gen, speech, at, firsts[c]);
    write_htk_file(dir / "speech.mfc", speech);
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine cl("korvid_bench_data", "DIR",
                         "Writes korvid's benchmark input into the existing folder DIR: speech.mfc\n"
                         "(60,000 frames) and the six command templates.");
    cl.positionals(1);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().empty()) return cl.usage_failure("needs the folder DIR");
    try {
        write_bench_data(cl.positional_args()[0]);
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cerr << "korvid_bench_data: " << e.what() << '\n';
        return base::exit_failure;
    }
}
