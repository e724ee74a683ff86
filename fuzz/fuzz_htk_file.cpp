// HTK parameter file reader: any bytes give a sequence or a refusal; the
// sequence holds twelve values per announced frame, and never more frames
// than the bytes hold beyond the bounded zero fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "spotter/htk_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    try {
        const spotter::feature_seq seq = spotter::read_htk_bytes(bytes, "fuzz.mfc", &warnings);
        if (seq.frames < 0 || seq.coefs.size() != std::size_t(seq.frames) * spotter::coefs_per_frame) std::abort();
        const std::int64_t real_frames = std::int64_t(size) / spotter::htk_frame_bytes;
        if (seq.frames > real_frames + spotter::htk_max_missing_frames) std::abort();
        if (!spotter::looks_like_htk_file(bytes, std::int64_t(size))) std::abort();
    } catch (const spotter::htk_error&) {
        if (spotter::looks_like_htk_file(bytes, std::int64_t(size))) std::abort();
    }
    return 0;
}
