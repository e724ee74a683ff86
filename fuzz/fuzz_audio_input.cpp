// Audio input: any bytes are refused by libsndfile, refused naming the file,
// or give frames; frames come as the framing promises for the samples read,
// twelve finite values each.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spotter/audio_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why_not;
    try {
        const auto audio = spotter::read_audio_bytes(bytes, "fuzz.wav", why_not, {});
        if (!audio) {
            if (why_not.empty()) std::abort();
            return 0;
        }
        const spotter::feature_seq& seq = audio->seq;
        if (!spotter::usable(audio->format.framing)) std::abort();
        if (seq.frames != spotter::frame_count(audio->format.samples, audio->format.framing)) std::abort();
        if (seq.coefs.size() != std::size_t(seq.frames) * spotter::coefs_per_frame) std::abort();
        for (const float c : seq.coefs)
            if (!std::isfinite(c)) std::abort();
    } catch (const spotter::htk_error& e) {
        if (std::string_view(e.what()).substr(0, 10) != "fuzz.wav: ") std::abort();
    }
    return 0;
}
