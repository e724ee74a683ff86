// korvid_bench_data DIR: ten minutes of generated speech (60,000 frames) and
// six templates of 40 to 80 frames, with noisy template copies planted every
// few hundred frames so that the detectors have runs to report.
#include "spotter/htk_write.h"
#include "spotter/synthetic_speech.h"
#include "spotter/templates.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvid_bench_data DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    speech_generator gen(2024);
    const int lengths[3][2] = {{60, 66}, {40, 48}, {80, 72}};
    std::vector<std::vector<float>> firsts;
    for (int c = 0; c < 3; ++c) {
        const auto first = noise_frames(gen, lengths[c][0]);
        write_htk((dir / template_files[2 * c]).string(), first);
        write_htk((dir / template_files[2 * c + 1]).string(), second_recording(gen, first, lengths[c][1]));
        firsts.push_back(first);
    }
    const int frames = 60000;
    auto speech = noise_frames(gen, frames);
    for (int at = 100, c = 0; at + 200 < frames; at += 237, c = (c + 1) % 3) plant(gen, speech, at, firsts[c]);
    write_htk((dir / "speech.mfc").string(), speech);
    return 0;
}
