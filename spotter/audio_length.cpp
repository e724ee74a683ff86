/*
 * Reads the promised sample count straight from the header bytes of a WAV or AIFF file, without
 * opening it as audio. The container's first twelve bytes choose the byte order and the chunk
 * walk, and the walk steps from chunk to chunk until it finds the length. Whatever cannot be
 * determined comes back as nullopt, not as zero.
 */
#include "spotter/audio_length.h"

#include "base/byte_order.h"

namespace spotter {
namespace {

// Recorders writing to a pipe put 0 or a number near 2^31 or 2^32 where the
// data's length belongs.
bool unknown_length(std::uint32_t bytes) { return bytes == 0 || bytes >= 0x7fff0000u; }

// Reads integers at a byte offset in the container's byte order. It does no bounds checking:
// callers compare the offset with head.size() first.
struct chunk_reader {
    std::string_view head;
    bool big_endian;

    std::uint32_t u32(std::size_t at) const {
        const auto* b = reinterpret_cast<const unsigned char*>(head.data() + at);
        return big_endian ? base::read_big_endian<std::uint32_t>(b) : base::read_little_endian<std::uint32_t>(b);
    }
    std::uint16_t u16(std::size_t at) const {
        const auto* b = reinterpret_cast<const unsigned char*>(head.data() + at);
        return big_endian ? base::read_big_endian<std::uint16_t>(b) : base::read_little_endian<std::uint16_t>(b);
    }
};

// WAV: the "data" chunk's length in whole blocks of the "fmt " chunk's
// block alignment (one sample of every channel).
std::optional<std::int64_t> wav_samples(const chunk_reader& r) {
    std::uint16_t block = 0;
    // Starts after the 12 bytes of container id, size and form. Only a chunk's 8-byte header has
    // to lie in `head`, so a data chunk running far past it still gives its length.
    for (std::size_t at = 12; at + 8 <= r.head.size();) {
        const std::string_view id = r.head.substr(at, 4);
        const std::uint32_t size = r.u32(at + 4);
        if (id == "fmt " && at + 22 <= r.head.size()) block = r.u16(at + 8 + 12);
        if (id == "data") {
            // The format chunk must have come first, or there is no block size to divide by. With
            // 4-byte blocks, 1003 bytes give 250 samples, the partial block being dropped.
            if (block == 0 || unknown_length(size)) return std::nullopt;
            return std::int64_t(size / block);
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 advances
        // 8 + 5 + 1 = 14 bytes.
        at += 8 + std::size_t(size) + (size & 1);
    }
    return std::nullopt;
}

// AIFF and AIFC: numSampleFrames of the "COMM" chunk.
std::optional<std::int64_t> aiff_samples(const chunk_reader& r) {
    for (std::size_t at = 12; at + 8 <= r.head.size();) {
        const std::uint32_t size = r.u32(at + 4);
        if (r.head.substr(at, 4) == "COMM") {
            if (at + 14 > r.head.size()) return std::nullopt;
            // The count follows the 8-byte chunk header and a 2-byte channel count, so it occupies
            // bytes 10 to 13 of the chunk, hence the check for 14.
            const std::uint32_t frames = r.u32(at + 10);
            if (unknown_length(frames)) return std::nullopt;
            return std::int64_t(frames);
        }
        at += 8 + std::size_t(size) + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> promised_samples(std::string_view head) {
    if (head.size() < 12) return std::nullopt;
    const std::string_view kind = head.substr(0, 4), form = head.substr(8, 4);
    if ((kind == "RIFF" || kind == "RIFX") && form == "WAVE") return wav_samples({head, kind == "RIFX"});
    if (kind == "FORM" && (form == "AIFF" || form == "AIFC")) return aiff_samples({head, true});
    return std::nullopt;
}

}  // namespace spotter
