// Sample data of korvid: six command templates and a speech file of noise
// in which copies of the templates are planted at known frames (multiples
// of the window step), plus "planted.txt" listing the times korvid should report.
#include "samples.h"

#include "../spotter/htk_write.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace {

struct planted_command {
    const char* word;
    const char* first_file;
    const char* second_file;
    int first_frames, second_frames;
};

const planted_command planted_commands[] = {
    {"LEFT", "left_real.mfc", "left_real2.mfc", 30, 34},
    {"RIGHT", "right_real.mfc", "right_real2.mfc", 25, 28},
    {"STRAIGHT", "straight_real.mfc", "straight_real2.mfc", 40, 36},
};

struct plant {
    int frame;
    int command;
};

const plant plants[] = {{150, 0}, {400, 1}, {650, 2}, {900, 0}, {1150, 1}, {1300, 2}};

constexpr int speech_frames = 1500;

}  // namespace

void make_spotter_samples(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-25.0f, 25.0f), small(-1.0f, 1.0f);
    auto noise = [&](int frames) {
        std::vector<float> v(std::size_t(frames) * 12);
        for (float& x : v) x = wide(rng);
        return v;
    };

    std::vector<std::vector<float>> spoken;  // what each command sounds like
    for (const auto& c : planted_commands) {
        // The second recording of a command is the first, a little slower or
        // faster and slightly different.
        const auto first = noise(c.first_frames);
        std::vector<float> second(std::size_t(c.second_frames) * 12);
        for (int f = 0; f < c.second_frames; ++f)
            for (int k = 0; k < 12; ++k)
                second[f * 12 + k] = first[(f * c.first_frames / c.second_frames) * 12 + k] + small(rng);
        write_htk((dir / c.first_file).string(), first);
        write_htk((dir / c.second_file).string(), second);
        spoken.push_back(first);
    }

    auto speech = noise(speech_frames);
    std::ofstream planted(dir / "planted.txt");
    for (const plant& p : plants) {
        const auto& word = spoken[p.command];
        for (std::size_t i = 0; i < word.size(); ++i)
            speech[std::size_t(p.frame) * 12 + i] = word[i] + 1.5f * small(rng);
        planted << std::uint64_t(p.frame) * 100000 << ' ' << planted_commands[p.command].word << '\n';
    }
    write_htk((dir / "speech.mfc").string(), speech);
    if (!planted) throw std::runtime_error("cannot write " + (dir / "planted.txt").string());
}
