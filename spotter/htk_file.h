#pragma once
// Reader of HTK parameter files: a 12-byte big-endian header (nSamples,
// sampPeriod, sampSize, parmKind) followed by big-endian single-precision
// frames of twelve coefficients each.
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

constexpr int coefs_per_frame = 12;
constexpr int htk_header_bytes = 12;
constexpr int htk_frame_bytes = coefs_per_frame * 4;

// A frame sequence; coefficient k of frame f lies at coefs[f * 12 + k].
struct feature_seq {
    std::int32_t frames = 0;
    std::vector<float> coefs;

    const float* frame(std::int64_t f) const { return coefs.data() + f * coefs_per_frame; }
};

struct htk_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file may end before the frames its header announces; the missing values
// read as zeros. More than this many missing frames (about 11 minutes of
// speech) means the header is corrupt, and the file is refused rather than
// turned into a huge allocation of zeros.
constexpr std::int64_t htk_max_missing_frames = 65536;

std::int32_t be32_to_int(const unsigned char* bytes);
float be32_to_float(const unsigned char* bytes);

// All readers throw htk_error naming the file and the reason; notes about
// files that are read anyway (cut short, odd sampSize) go to `warnings`.
feature_seq read_htk_bytes(std::string_view bytes, const std::string& name,
                           std::vector<std::string>* warnings = nullptr);
feature_seq read_htk_file(std::istream& in, const std::string& name,
                          std::vector<std::string>* warnings = nullptr);
feature_seq read_htk_file(const std::string& path, std::vector<std::string>* warnings = nullptr);
