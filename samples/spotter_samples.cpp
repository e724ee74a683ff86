// Sample data of korvid: six command templates and a speech file of noise
// in which copies of the templates are planted at known frames (multiples
// of the window step), plus "planted.txt" listing the times korvid should report.
#include "samples.h"

#include "base/output_file.h"
#include "spotter/htk_write.h"
#include "spotter/synthetic_speech.h"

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
}
