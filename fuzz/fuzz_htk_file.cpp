// HTK parameter file reader: any bytes give a sequence or a refusal, and the
// sequence always holds twelve values per announced frame.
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
        const feature_seq seq = read_htk_bytes(bytes, "fuzz.mfc", &warnings);
        if (seq.frames < 0 || seq.coefs.size() != std::size_t(seq.frames) * coefs_per_frame) std::abort();
    } catch (const htk_error&) {
    }
    return 0;
}
