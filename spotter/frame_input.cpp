#include "spotter/frame_input.h"

#include "spotter/audio_input.h"
#include "spotter/htk_frames.h"
#include "spotter/text_frames.h"

#include "base/descriptor_io.h"
#include "base/input_file.h"

namespace spotter {
namespace {

bool looks_like_text(std::string_view first, std::int64_t file_bytes) {
    return !first.empty() && plain_text(first) && !looks_like_htk_file(first, file_bytes);
}

// Frames narrower than korvid's twelve values are taken without options
// only from a USER file: a cepstral kind that narrow lacks coefficients.
bool user_kind(std::string_view header) {
    return (base::read_big_endian<std::uint16_t>(reinterpret_cast<const unsigned char*>(header.data()) + 10) & 0x3f) == 9;
}

loaded_frames from_text(std::string_view bytes, const std::string& name, const frame_options& options) {
    frame_table table;
    try {
        table = parse_text_frames(bytes, name, options.lumeo ? lumeo_values_per_frame : 0);
    } catch (const base::file_error& e) {
        // Most often a result or label file given in the place of frames.
        if (options.given()) throw;
        throw htk_error(std::string(e.what()) + " (it looks like a text file, not an HTK parameter file)");
    }
    loaded_frames out;
    out.text = true;
    out.width = table.width;
    out.stated_period = options.lumeo ? lumeo_frame_period : 0;
    out.features.seq = select_columns(table, options.columns, name);
    out.features.seq.samp_period = std::int32_t(out.stated_period);
    return out;
}

// Audio and 12-value HTK frames read as always, then their columns chosen.
loaded_frames chosen_from(loaded_features features, const std::string& name, const frame_options& options) {
    frame_table table;
    table.width = coefs_per_frame;
    table.values.assign(features.seq.coefs.begin(), features.seq.coefs.end());
    loaded_frames out;
    out.width = coefs_per_frame;
    out.stated_period = features.seq.samp_period;
    const std::int32_t period = features.seq.samp_period;
    features.seq = select_columns(table, options.columns, name);
    features.seq.samp_period = period;
    out.features = std::move(features);
    return out;
}

}  // namespace

loaded_frames read_frames(const std::string& path, const frame_options& options, std::vector<std::string>* warnings,
                          double band_top) {
    const std::string name = base::input_name(path);
    std::string bytes;
    {
        // A peek at a regular file, which is opened again below when it
        // turns out to be HTK or audio for the old readers; a pipe or
        // standard input is read once, whole.
        const base::InputDescriptor file(path);
        const std::int64_t file_bytes = regular_file_bytes(file.get(), path);
        // Standard input is read once, as it always was, unless frame
        // options ask for the new kinds.
        if ((file_bytes < 0 || path == "-") && !options.given()) {
            loaded_frames out;
            out.features = read_feature_file(path, warnings, band_top);
            out.width = coefs_per_frame;
            out.stated_period = out.features.seq.samp_period;
            return out;
        }
        base::read_up_to(file.get(), bytes, htk_header_bytes, name);
        const bool text = looks_like_text(bytes, file_bytes);
        // Frames of other widths than korvid's own twelve and more, or any
        // HTK file when columns are chosen from all its values.
        // (A file too short for its header is read too, for parse_htk_frames
        // to say so when korvid's own reader would refuse the width instead.)
        const bool any_htk = !text && !has_audio_signature(bytes) && looks_like_htk_frames(bytes, -1) &&
                             (options.given() || (user_kind(bytes) && !looks_like_htk_file(bytes, file_bytes)));
        // What is read from standard input or a pipe here is not read again.
        if (text || any_htk || ((file_bytes < 0 || path == "-") && options.given())) {
            base::read_up_to(file.get(), bytes, std::string::npos, name);
            if (text) return from_text(bytes, name, options);
            if (any_htk || (options.given() && !has_audio_signature(bytes) &&
                            looks_like_htk_frames(bytes, std::int64_t(bytes.size())))) {
                const frame_table table = parse_htk_frames(bytes, name);
                loaded_frames out;
                out.width = table.width;
                out.stated_period = table.period;
                out.features.seq = select_columns(table, options.columns, name);
                out.features.seq.samp_period = std::int32_t(table.period);
                return out;
            }
            std::string why_not;
            auto audio = read_audio_bytes(bytes, name, why_not, {band_top, std::int64_t(bytes.size()), warnings});
            if (!audio) throw htk_error(name + ": neither frames korvid reads nor audio: " + why_not);
            return chosen_from({std::move(audio->seq), audio->format}, name, options);
        }
    }
    loaded_features features = read_feature_file(path, warnings, band_top);
    if (!options.given()) {
        loaded_frames out;
        out.width = coefs_per_frame;
        out.stated_period = features.seq.samp_period;
        out.features = std::move(features);
        return out;
    }
    return chosen_from(std::move(features), name, options);
}

}  // namespace spotter
