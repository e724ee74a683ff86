#include "spotter/feature_input.h"

#include "base/descriptor_io.h"
#include "base/input_file.h"

#include <unistd.h>

namespace spotter {
namespace {

using descriptor = base::InputDescriptor;

// What libsndfile gets to see of a pipe before the pipe is read whole: its
// headers, however long their optional chunks.
constexpr std::size_t pipe_probe_bytes = std::size_t{1} << 16;

[[noreturn]] void refuse_audio(const std::string& name, const std::string& why_not) {
    throw htk_error(name + ": cannot read it as audio: " + why_not);
}

}  // namespace

loaded_features read_feature_file(const std::string& path, std::vector<std::string>* warnings) {
    const std::string name = base::input_name(path);
    const descriptor file(path);
    const std::int64_t file_bytes = regular_file_bytes(file.get(), path);
    std::string first;
    base::read_up_to(file.get(), first, htk_header_bytes, name);
    const bool audio_signature = has_audio_signature(first);
    if (!audio_signature && looks_like_htk_file(first, file_bytes))
        return {read_htk_rest(file.get(), first, file_bytes, name, warnings), std::nullopt};

    std::string why_not;
    std::optional<audio_features> audio;
    if (file_bytes >= 0 && ::lseek(file.get(), 0, SEEK_SET) == 0) {
        audio = read_audio_fd(file.get(), name, why_not);
    } else {
        // A pipe cannot seek, and libsndfile must: audio from a pipe is read
        // whole, but only once its first block opens as audio.
        std::string bytes = first;
        base::read_up_to(file.get(), bytes, pipe_probe_bytes - bytes.size(), name);
        if (opens_as_audio(bytes, why_not)) {
            base::read_up_to(file.get(), bytes, std::string::npos, name);
            audio = read_audio_bytes(bytes, name, why_not);
        }
    }
    if (audio) return {std::move(audio->seq), audio->format};
    if (audio_signature) refuse_audio(name, why_not);
    // Neither: the HTK reader's own reason, as for any file that is not one.
    if (first.size() < std::size_t(htk_header_bytes)) read_htk_bytes(first, name, warnings);
    checked_htk_header(first, file_bytes, name);
    refuse_audio(name, why_not);  // not reached: the header was refused above
}

}  // namespace spotter
