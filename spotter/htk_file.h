#pragma once
// Reader of HTK parameter files: a 12-byte big-endian header (nSamples,
// sampPeriod, sampSize, parmKind) followed by nSamples frames of sampSize
// bytes. The matcher uses the first twelve big-endian single-precision values
// of each frame: for the MFCC kinds (MFCC, MFCC_E, MFCC_D_A, MFCC_0_D_A and so
// on) these are the twelve static cepstra.
//
// The header is checked against what the file holds before the body is read,
// and only the bytes the header promises are read, so memory follows the
// real size of the file, never an untrusted count.
#include "base/byte_order.h"
#include "spotter/huge_pages.h"
#include "base/messages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

constexpr int coefs_per_frame = 12;
constexpr int htk_header_bytes = 12;
constexpr int htk_frame_bytes = coefs_per_frame * 4;  // the smallest sampSize

// The sample period korvid counts in (100 ns units, 10 ms a frame).
constexpr std::int32_t htk_standard_period = 100000;

struct htk_header {
    std::int32_t samples = 0;
    std::int32_t period = htk_standard_period;  // 100 ns units
    std::uint16_t samp_size = htk_frame_bytes;  // bytes per frame
    std::uint16_t parm_kind = 6;                // MFCC
};

// Coefficients of frames, in huge pages once they are large: speech is
// written once and read by every match.
using frame_values = huge_vector<float>;

// A frame sequence; coefficient k of frame f lies at coefs[f * 12 + k].
struct feature_seq {
    std::int32_t frames = 0;
    frame_values coefs;
    std::int32_t samp_period = htk_standard_period;  // from the header, not trusted for times

    const float* frame(std::int64_t f) const { return coefs.data() + f * coefs_per_frame; }
};

struct htk_error : base::file_error {
    using base::file_error::file_error;
};

// A file may end before the frames its header announces; the missing values
// read as zeros. More than this many missing frames (about 11 minutes of
// speech) means the header is corrupt, and the file is refused rather than
// turned into a big allocation of zeros.
constexpr std::int64_t htk_max_missing_frames = 65536;

// Big-endian fields; inline, as the body's decoding converts every value.
inline std::int32_t be32_to_int(const unsigned char* bytes) { return base::read_big_endian<std::int32_t>(bytes); }
inline float be32_to_float(const unsigned char* bytes) { return base::read_big_endian<float>(bytes); }

// Whether `bytes` are plain ASCII text: printable characters, tabs and line
// breaks. No parameter or audio file begins that way.
bool plain_text(std::string_view bytes);

// HTK's name of a parameter kind with its qualifiers: "MFCC_0_D_A", "USER".
std::string htk_kind_name(std::uint16_t parm_kind);

// What is wrong with the header at the start of `first_bytes` (at least its
// 12 bytes) for a file of `file_bytes` bytes, header included (-1: size not
// known in advance); empty when the matcher can use its frames and the file
// can hold anything like its frame count.
std::string htk_header_problem(std::string_view first_bytes, std::int64_t file_bytes);

// The header at the start of `first_bytes` (at least its 12 bytes), checked
// against a file of `file_bytes` bytes, header included (-1: size not known
// in advance). Throws htk_error naming `name` when the frames are not ones the
// matcher can use or the file cannot hold anything like the frame count.
htk_header checked_htk_header(std::string_view first_bytes, std::int64_t file_bytes, std::string_view name);

// Whether a file of `file_bytes` bytes that begins with `first_bytes` would be
// read as an HTK parameter file.
bool looks_like_htk_file(std::string_view first_bytes, std::int64_t file_bytes);

// All readers throw htk_error naming the file and the reason; notes about
// files that are read anyway (cut short, compressed) go to `warnings`.
feature_seq read_htk_bytes(std::string_view bytes, const std::string& name,
                           std::vector<std::string>* warnings = nullptr);
// "-" reads standard input.
feature_seq read_htk_file(const std::string& path, std::vector<std::string>* warnings = nullptr);
// The size of an open input when it is a regular file, -1 for a pipe or a
// device; a folder is refused, naming `path`.
std::int64_t regular_file_bytes(int fd, const std::string& path);

// The same for an open file whose first bytes (`first`, the header when
// there are 12 of them) have been read from `fd` already; `file_bytes` as for
// checked_htk_header.
feature_seq read_htk_rest(int fd, std::string_view first, std::int64_t file_bytes, const std::string& name,
                          std::vector<std::string>* warnings = nullptr);

}  // namespace spotter
