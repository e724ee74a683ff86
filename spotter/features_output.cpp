/*
 * Turns an audio file into an HTK parameter file, reading it through the same reader that korvid's
 * other inputs use. The checks on paths and content all come before the single write at the end,
 * so a refused request writes no output.
 */
#include "spotter/features_output.h"

#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_file.h"
#include "spotter/feature_input.h"
#include "spotter/htk_write.h"

namespace spotter {

std::string features_bytes(const feature_seq& frames) {
    htk_header header;
    header.samples = frames.frames;
    header.period = frames.samp_period;
    return htk_bytes(header, frames.coefs);
}

void write_features_file(const std::string& audio_path, const std::string& out) {
    base::file_roles files;
    base::add_input(files, "audio file", audio_path);
    base::add_output(files, "output", out);
    base::refuse_overlaps(files);
    // "-" stands for standard output, so it is not probed as a file.
    if (out != "-" && holds_audio(out))
        throw base::file_error("output " + out +
                               " is an audio file; arguments swapped? (korvid --features AUDIO OUT; nothing written)");
    std::vector<std::string> warnings;
    const loaded_features input = read_feature_file(audio_path, &warnings);
    for (const std::string& w : warnings) base::warn("korvid", w);
    // The reader accepts HTK files too and leaves audio unset for them, which is how they are
    // recognised here.
    if (!input.audio)
        throw base::file_error(base::input_name(audio_path) +
                               ": an HTK parameter file already; --features needs audio");
    base::write_file(out, features_bytes(input.seq));
}

}  // namespace spotter
