/*
 * Decides whether a header suits the twelve-coefficient reader and words the reason when it does
 * not. htk_header_problem makes the judgement; checked_htk_header turns it into an exception and
 * looks_like_htk_file into a yes or no, so the two agree on the same input. A moderately short
 * body is let through, because the reader fills the missing values with zeros.
 */
#include "spotter/htk_file.h"

#include <array>

namespace spotter {

namespace {

// Needs at least 12 bytes, which it does not check. The values follow the member order of
// htk_header.
htk_header parse(std::string_view first_bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(first_bytes.data());
    return {be32_to_int(b), be32_to_int(b + 4), base::read_big_endian<std::uint16_t>(b + 8),
            base::read_big_endian<std::uint16_t>(b + 10)};
}

// A header made of letters, digits, punctuation and blanks is the start of a
// text file (a result file, a label file) given in the place of a parameter file.
[[noreturn]] void refuse(std::string_view name, std::string_view first_bytes, const std::string& reason) {
    std::string message = std::string(name) + ": " + reason;
    // Callers may pass the whole file, so only the header's bytes are judged; sample data after it
    // would hide the hint.
    if (plain_text(first_bytes.substr(0, htk_header_bytes)))
        message += " (it looks like a text file, not an HTK parameter file)";
    throw htk_error(message);
}

}  // namespace

bool plain_text(std::string_view bytes) {
    // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7e). Empty input counts as plain text.
    for (const char c : bytes)
        if (!((c >= 0x20 && c < 0x7f) || c == '\n' || c == '\r' || c == '\t')) return false;
    return true;
}

std::string htk_kind_name(std::uint16_t parm_kind) {
    static constexpr std::array<const char*, 13> bases{
        "WAVEFORM", "LPC", "LPREFC", "LPCEPSTRA", "LPDELCEP", "IREFC", "MFCC",
        "FBANK", "MELSPEC", "USER", "DISCRETE", "PLP", "ANON",
    };
    // Qualifier bits in the order in which the names usually spell them.
    static constexpr struct { std::uint16_t bit; const char* suffix; } qualifiers[] = {
        {0x0040, "_E"}, {0x2000, "_0"}, {0x0100, "_D"}, {0x0080, "_N"}, {0x0200, "_A"},
        {0x8000, "_T"}, {0x0800, "_Z"}, {0x0400, "_C"}, {0x1000, "_K"}, {0x4000, "_V"},
    };
    // The low six bits index the table, so its order is fixed; the higher bits are qualifiers.
    // 0x2306 has base 6 and the bits 0x2000, 0x0100 and 0x0200, giving "MFCC_0_D_A". A base past
    // the table, such as 20, gives "kind 20".
    const unsigned base = parm_kind & 0x3f;
    std::string name = base < bases.size() ? bases[base] : "kind " + std::to_string(base);
    for (const auto& q : qualifiers)
        if (parm_kind & q.bit) name += q.suffix;
    return name;
}

std::string htk_header_problem(std::string_view first_bytes, std::int64_t file_bytes) {
    const htk_header h = parse(first_bytes);
    // Also keeps the division below from meeting a zero size.
    if (h.samp_size < htk_frame_bytes || h.samp_size % 4 != 0)
        return "parameter kind " + htk_kind_name(h.parm_kind) + " with sampSize " + std::to_string(h.samp_size) +
               ": korvid needs frames of at least 12 four-byte values (sampSize 48 or more, a multiple of 4)";
    if (h.samples < 0) return "negative frame count " + std::to_string(h.samples) + " in the header";
    if (file_bytes >= 0) {
        const std::int64_t whole_frames = (file_bytes - htk_header_bytes) / h.samp_size;
        // A file of 4812 bytes with sampSize 48 holds 100 frames, so a header may announce up to
        // 65636. With an unknown size this test waits until the body has been read.
        if (h.samples - whole_frames > htk_max_missing_frames)
            return "header announces " + std::to_string(h.samples) + " frames of " + std::to_string(h.samp_size) +
                   " bytes but the file holds only " + std::to_string(whole_frames);
    }
    return {};
}

htk_header checked_htk_header(std::string_view first_bytes, std::int64_t file_bytes, std::string_view name) {
    const std::string problem = htk_header_problem(first_bytes, file_bytes);
    if (!problem.empty()) refuse(name, first_bytes, problem);
    return parse(first_bytes);
}

bool looks_like_htk_file(std::string_view first_bytes, std::int64_t file_bytes) {
    // The length test comes first because htk_header_problem reads 12 bytes unchecked.
    return first_bytes.size() >= std::size_t(htk_header_bytes) && htk_header_problem(first_bytes, file_bytes).empty();
}

}  // namespace spotter
