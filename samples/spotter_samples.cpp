// Sample data of korvid: six command templates and a speech file of noise
// in which copies of the templates are planted at known frames (multiples
// of the window step), plus "planted.txt" listing the times korvid should
// report. For tuning, "hard.mfc" holds the commands spoken more sloppily
// (slower, faster, noisier) among near misses, and "hard.mlf" says where
// they are spoken.
#include "samples/samples.h"

#include "base/output_file.h"
#include "labels/label_file.h"
#include "spotter/htk_write.h"
#include "spotter/testing/synthetic_speech.h"

#include <string>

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

struct plant_at {
    int frame;
    int command;
};

const plant_at plants[] = {{150, 0}, {400, 1}, {650, 2}, {900, 0}, {1150, 1}, {1300, 2}};

constexpr int speech_frames = 1500;

// A sloppy command: its recording stretched to `percent` of its length, with
// coefficient noise up to `noise`.
struct sloppy_plant {
    int frame;
    int command;
    int percent;
    float noise;
};

// Spoken commands (the reference) and near misses: other words that sound a
// little like a command, planted as heavily distorted copies.
const sloppy_plant hard_plants[] = {
    {100, 0, 100, 4}, {400, 1, 110, 5}, {700, 2, 90, 6},   {1000, 0, 115, 7}, {1300, 1, 90, 8},
    {1600, 2, 112, 8}, {1900, 0, 88, 9}, {2200, 1, 120, 9}, {2500, 2, 100, 10},
};
const sloppy_plant near_misses[] = {{250, 0, 120, 10}, {850, 1, 85, 11}, {1450, 2, 120, 10}, {2050, 0, 80, 14},
                                    {2650, 1, 125, 13}};

constexpr int hard_frames = 3000;

void make_hard_speech(const std::filesystem::path& dir, const std::vector<std::vector<float>>& spoken) {
    using namespace spotter;
    speech_generator gen(8);
    auto speech = noise_frames(gen, hard_frames);
    std::string reference;
    labels::append_header(reference);
    auto put = [&](const sloppy_plant& p) {
        const auto& first = spoken[std::size_t(p.command)];
        const int frames = int(first.size() / 12) * p.percent / 100;
        plant(gen, speech, p.frame, second_recording(gen, first, frames), p.noise);
        return frames;
    };
    for (const sloppy_plant& p : hard_plants) {
        const int frames = put(p);
        labels::append_label_line(reference, double(p.frame) * 100000, double(p.frame + frames) * 100000,
                                  planted_commands[p.command].word);
    }
    for (const sloppy_plant& p : near_misses) put(p);
    labels::append_terminator(reference);
    write_htk_file(dir / "hard.mfc", speech);
    base::write_file(dir / "hard.mlf", reference);
}

}  // namespace

void make_spotter_samples(const std::filesystem::path& dir) {
    using namespace spotter;
    std::filesystem::create_directories(dir);
    speech_generator gen(7);
    std::vector<std::vector<float>> spoken;  // what each command sounds like
    for (const auto& c : planted_commands) {
        const auto first = noise_frames(gen, c.first_frames);
        write_htk_file(dir / c.first_file, first);
        write_htk_file(dir / c.second_file, second_recording(gen, first, c.second_frames));
        spoken.push_back(first);
    }

    auto speech = noise_frames(gen, speech_frames);
    std::string planted;
    for (const plant_at& p : plants) {
        plant(gen, speech, p.frame, spoken[p.command]);
        planted += std::to_string(std::uint64_t(p.frame) * 100000) + ' ' + planted_commands[p.command].word + '\n';
    }
    write_htk_file(dir / "speech.mfc", speech);
    base::write_file(dir / "planted.txt", planted);
    make_hard_speech(dir, spoken);
}
