// korvid_bench_data DIR: ten minutes of generated speech (60,000 frames) and
// six templates of 40 to 80 frames, with noisy template copies planted every
// few hundred frames so that the detectors have runs to report; where they are
// planted (reference.mlf); and a vocabulary of 20 words and 40 templates of
// the same lengths (vocab20/words.txt), the first three words the usual ones.
#include "base/command_line.h"
#include "base/output_file.h"
#include "labels/label_file.h"
#include "spotter/htk_write.h"
#include "spotter/testing/synthetic_speech.h"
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
    const char* words[3] = {"LEFT", "RIGHT", "STRAIGHT"};
    std::string reference;
    labels::append_header(reference);
    for (int at = 100, c = 0; at + 200 < frames; at += 237, c = (c + 1) % 3) {
        plant(gen, speech, at, firsts[c]);
        labels::append_label_line(reference, at * 100000.0, (at + lengths[c][0]) * 100000.0, words[c]);
    }
    labels::append_terminator(reference);
    write_htk_file(dir / "speech.mfc", speech);
    base::write_file(dir / "reference.mlf", reference);

    // Words 4 to 20 take the lengths of the first three in turn, so that a
    // template-window costs the same on average in both vocabularies.
    std::filesystem::create_directories(dir / "vocab20");
    std::string vocabulary;
    for (int c = 0; c < 3; ++c)
        vocabulary += std::string(words[c]) + " 5000 ../" + template_files[2 * c] + " ../" + template_files[2 * c + 1] +
                      "\n";
    for (int w = 3; w < 20; ++w) {
        std::string name(1, 'W');  // not "W" + ...: GCC 12 warns falsely of overlapping copies
        name += std::to_string(w);
        const int* pair = lengths[w % 3];
        const auto first = noise_frames(gen, pair[0]);
        write_htk_file(dir / "vocab20" / (name + "a.mfc"), first);
        write_htk_file(dir / "vocab20" / (name + "b.mfc"), second_recording(gen, first, pair[1]));
        vocabulary += name + " 5000 " + name + "a.mfc " + name + "b.mfc\n";
    }
    base::write_file(dir / "vocab20" / "words.txt", vocabulary);
}

}  // namespace

int main(int argc, char** argv) {
    base::CommandLine cl("korvid_bench_data", "DIR",
                         "Writes korvid's benchmark input into the existing folder DIR: speech.mfc\n"
                         "(60,000 frames), the six command templates, reference.mlf, and a\n"
                         "vocabulary of 20 words and 40 templates in DIR/vocab20.");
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
