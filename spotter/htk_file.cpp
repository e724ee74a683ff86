#include "spotter/htk_file.h"

#include "base/descriptor_io.h"
#include "base/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace spotter {
namespace {

// Turns frame bytes into coefficients, frame by frame: the first twelve
// values of each frame of sampSize bytes. A frame cut by the end of the file
// is completed with zero bytes before it is converted.
struct frame_decoder {
    std::size_t samp_size;
    frame_values& coefs;
    std::int64_t whole_frames = 0;  // frames that were complete in the file

    // The values grow once per block and are converted in place: a push per
    // value would cost more than the conversion itself.
    void add(std::string_view bytes) {
        const std::size_t whole = bytes.size() / samp_size;
        const std::size_t cut = bytes.size() % samp_size;
        const std::size_t at = coefs.size();
        coefs.resize(at + (whole + (cut ? 1 : 0)) * coefs_per_frame);
        float* out = coefs.data() + at;
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t f = 0; f < whole; ++f, in += samp_size, out += coefs_per_frame) convert(in, out);
        whole_frames += std::int64_t(whole);
        if (cut) {
            unsigned char last[htk_frame_bytes] = {};
            std::memcpy(last, in, std::min<std::size_t>(htk_frame_bytes, cut));
            convert(last, out);
        }
    }

    static void convert(const unsigned char* frame, float* out) {
        for (int k = 0; k < coefs_per_frame; ++k) out[k] = be32_to_float(frame + 4 * k);
    }
};

// After the body: refuses a file that holds far fewer frames than announced
// (when its size was not known in advance), zero-fills the rest with a warning.
void finish(feature_seq& seq, const htk_header& h, std::int64_t whole_frames, const std::string& name,
            std::vector<std::string>* warnings) {
    if (h.samples - whole_frames > htk_max_missing_frames)
        throw htk_error(name + ": header announces " + std::to_string(h.samples) + " frames of " +
                        std::to_string(h.samp_size) + " bytes but the file holds only " +
                        std::to_string(whole_frames));
    if (whole_frames < h.samples && warnings)
        warnings->push_back(name + ": holds " + std::to_string(whole_frames) + " whole frames of the " +
                            std::to_string(h.samples) + " its header announces; the missing values read as 0");
    if (h.parm_kind & 0x0400 && warnings)
        warnings->push_back(name + ": parameter kind " + htk_kind_name(h.parm_kind) +
                            " holds compressed 16-bit values; read as 4-byte floats anyway");
    seq.frames = h.samples;
    seq.samp_period = h.period;
    seq.coefs.resize(std::size_t(h.samples) * coefs_per_frame, 0.0f);
}

[[noreturn]] void refuse_short(const std::string& name, std::size_t bytes) {
    throw htk_error(name + ": " + std::to_string(bytes) + " bytes, shorter than the " +
                    std::to_string(htk_header_bytes) + "-byte header of an HTK parameter file");
}

using descriptor = base::InputDescriptor;

// Up to `want` bytes, fewer only at the end of the file.
std::string read_up_to(int fd, std::size_t want, const std::string& name) {
    std::string bytes;
    bytes.reserve(want);
    base::read_up_to(fd, bytes, want, name);
    return bytes;
}

}  // namespace

feature_seq read_htk_bytes(std::string_view bytes, const std::string& name, std::vector<std::string>* warnings) {
    if (bytes.size() < std::size_t(htk_header_bytes)) refuse_short(name, bytes.size());
    const htk_header h = checked_htk_header(bytes, std::int64_t(bytes.size()), name);
    const std::int64_t promised = std::int64_t(h.samples) * h.samp_size;
    feature_seq seq;
    frame_decoder decoder{h.samp_size, seq.coefs};
    decoder.add(bytes.substr(htk_header_bytes, std::size_t(promised)));
    finish(seq, h, decoder.whole_frames, name, warnings);
    return seq;
}

std::int64_t regular_file_bytes(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    if (S_ISDIR(info.st_mode)) throw base::system_error("cannot read", path, EISDIR);
    return S_ISREG(info.st_mode) ? std::int64_t(info.st_size) : -1;
}

feature_seq read_htk_file(const std::string& path, std::vector<std::string>* warnings) {
    const std::string name = base::input_name(path);
    const descriptor file(path);
    const std::int64_t file_bytes = regular_file_bytes(file.get(), path);
    const std::string first = read_up_to(file.get(), htk_header_bytes, name);
    return read_htk_rest(file.get(), first, file_bytes, name, warnings);
}

feature_seq read_htk_rest(int fd, std::string_view first, std::int64_t file_bytes, const std::string& name,
                          std::vector<std::string>* warnings) {
    if (first.size() < std::size_t(htk_header_bytes)) refuse_short(name, first.size());
    const htk_header h = checked_htk_header(first, file_bytes, name);

    // The body comes in blocks of whole frames, so that memory follows what
    // the file really holds, however many frames the header announces.
    feature_seq seq;
    if (file_bytes >= 0)
        seq.coefs.reserve(std::size_t(std::min<std::int64_t>(h.samples, (file_bytes - htk_header_bytes) / h.samp_size)) *
                          coefs_per_frame);
    frame_decoder decoder{h.samp_size, seq.coefs};
    // Blocks small enough that the allocator hands back the same warm memory
    // each time instead of mapping (and faulting in) fresh pages.
    const std::int64_t block = std::max<std::int64_t>(1, (std::int64_t{1} << 16) / h.samp_size) * h.samp_size;
    for (std::int64_t left = std::int64_t(h.samples) * h.samp_size; left > 0;) {
        const std::size_t want = std::size_t(std::min(block, left));
        const std::string bytes = read_up_to(fd, want, name);
        decoder.add(bytes);
        left -= std::int64_t(bytes.size());
        if (bytes.size() < want) break;  // the end of the file
    }
    finish(seq, h, decoder.whole_frames, name, warnings);
    return seq;
}

}  // namespace spotter
