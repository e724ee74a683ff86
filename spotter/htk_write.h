#pragma once
// Writer of HTK parameter files, the reader's counterpart, for tests, sample
// data and benchmarks (korvid itself only reads them). Kept in the header so
// that generators need no more than the base library.
#include "base/byte_order.h"
#include "base/output_file.h"
#include "spotter/htk_file.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace spotter {

// The header, then `values` one after the other as big-endian floats: the
// header's sampSize decides how many make a frame (39 for sampSize 156), and
// nothing checks that they fill the frames it announces.
inline std::string htk_bytes(const htk_header& header, std::span<const float> values) {
    std::string out;
    out.reserve(htk_header_bytes + 4 * values.size());
    base::append_big_endian(out, header.samples);
    base::append_big_endian(out, header.period);
    base::append_big_endian(out, header.samp_size);
    base::append_big_endian(out, header.parm_kind);
    for (const float f : values) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        base::append_big_endian(out, u);
    }
    return out;
}

// Frames of twelve coefficients under the standard header (MFCC, sampSize 48,
// 10 ms a frame).
inline std::string htk_bytes(std::span<const float> coefs) {
    htk_header header;
    header.samples = std::int32_t(coefs.size() / coefs_per_frame);
    return htk_bytes(header, coefs);
}

inline void write_htk_file(const std::filesystem::path& path, const htk_header& header,
                           std::span<const float> values) {
    base::write_file(path, htk_bytes(header, values));
}

inline void write_htk_file(const std::filesystem::path& path, std::span<const float> coefs) {
    base::write_file(path, htk_bytes(coefs));
}

}  // namespace spotter
