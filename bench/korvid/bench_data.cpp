// korvid_bench_data DIR: ten minutes of generated speech (60,000 frames) and
// six templates of 40 to 80 frames, with noisy template copies planted every
// few hundred frames so that the detectors have runs to report.
#include "spotter/htk_write.h"
#include "spotter/templates.h"

#include <filesystem>
#include <iostream>
#include <random>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: korvid_bench_data DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> wide(-25.0f, 25.0f), small(-1.0f, 1.0f);
    auto noise = [&](int frames) {
        std::vector<float> v(std::size_t(frames) * 12);
        for (float& x : v) x = wide(rng);
        return v;
    };
    const int lengths[3][2] = {{60, 66}, {40, 48}, {80, 72}};
    std::vector<std::vector<float>> firsts;
    for (int c = 0; c < 3; ++c) {
        // The second template of a command is the first, stretched and shaken.
        const auto first = noise(lengths[c][0]);
        std::vector<float> second(std::size_t(lengths[c][1]) * 12);
        for (int f = 0; f < lengths[c][1]; ++f)
            for (int k = 0; k < 12; ++k)
                second[f * 12 + k] = first[(f * lengths[c][0] / lengths[c][1]) * 12 + k] + small(rng);
        write_htk((dir / template_files[2 * c]).string(), first);
        write_htk((dir / template_files[2 * c + 1]).string(), second);
        firsts.push_back(first);
    }
    const int frames = 60000;
    auto speech = noise(frames);
    for (int at = 100, c = 0; at + 200 < frames; at += 237, c = (c + 1) % 3)
        for (std::size_t i = 0; i < firsts[c].size(); ++i)
            speech[std::size_t(at) * 12 + i] = firsts[c][i] + 1.5f * small(rng);
    write_htk((dir / "speech.mfc").string(), speech);
    return 0;
}
