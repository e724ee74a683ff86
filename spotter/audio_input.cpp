/*
 * Turns recorded audio into cepstral frames held in memory, through libsndfile. Input arrives as a
 * descriptor or as bytes, and both ways end in one loop that reads blocks, mixes the channels to
 * mono and hands complete windows to the front end. Failure to open is reported through a reason
 * string and an empty result, while trouble after opening throws htk_error. The remaining
 * functions only test whether data looks like audio or opens as audio, and make no frames.
 */
#include "spotter/audio_input.h"

#include "base/input_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spotter {

bool has_audio_signature(std::string_view first_bytes) {
    // Each signature is four bytes long, so input shorter than that matches none and the answer is
    // false.
    static constexpr std::array<std::string_view, 9> signatures{
        "RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS", ".snd", "dns.", "caff",
    };
    const std::string_view head = first_bytes.substr(0, 4);
    return std::find(signatures.begin(), signatures.end(), head) != signatures.end();
}

namespace {

// Sole owner of a libsndfile handle. Moving empties the source, so sf_close runs once per handle;
// a null handle is allowed and stands for a failed open, which callers test through get().
class sound_file {
public:
    explicit sound_file(SNDFILE* file) : file_(file) {}
    sound_file(sound_file&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    sound_file& operator=(const sound_file&) = delete;
    ~sound_file() {
        if (file_) sf_close(file_);
    }
    SNDFILE* get() const { return file_; }

private:
    SNDFILE* file_;
};

// The frames of an open sound file, made block by block: only the samples of
// the frames not yet made are kept, so memory follows the frames, not the audio.
audio_features frames_of(SNDFILE* file, const SF_INFO& info, const std::string& name) {
    audio_features out;
    out.format.framing = framing_for_rate(double(info.samplerate));
    out.format.channels = info.channels;
    // Must come before the block loop, since the front end is built from this framing. The channel
    // check below likewise guards the divisions by info.channels.
    if (info.samplerate <= 0 || !usable(out.format.framing))
        throw htk_error(name + ": sample rate " + std::to_string(info.samplerate) +
                        " Hz is too low for 25 ms frames every 10 ms (at least 150 Hz is needed)");
    if (info.channels <= 0) throw htk_error(name + ": audio with no channels");
    const std::int64_t period = frame_period(out.format.framing);
    // The period is computed in 64 bits but stored in 32, so a value that does not fit is held at
    // the maximum instead of wrapping.
    out.seq.samp_period = std::int32_t(std::min<std::int64_t>(period, std::numeric_limits<std::int32_t>::max()));

    // Made when the first frame is due: a header may claim any rate, and a
    // file too short for one window needs no FFT plan of that size.
    std::optional<mfcc_front_end> front_end;
    // Keeps the buffer near 2^18 doubles whatever the channel count: stereo reads 131072 sample
    // frames at a time. The max keeps at least one frame per read when there are more than 2^18
    // channels.
    const sf_count_t block_frames = std::max(1, (1 << 18) / info.channels);
    std::vector<double> block(std::size_t(block_frames) * std::size_t(info.channels));
    std::vector<double> pending;  // mono samples from the next frame's start on
    // Averaging and scaling in one factor: stereo samples 0.5 and 0.25 sum to 0.75, times 16384
    // gives 12288, which is their mean 0.375 times 32768.
    const double scale = 32768.0 / info.channels;
    for (;;) {
        const sf_count_t got = sf_readf_double(file, block.data(), block_frames);
        // A read error can come with a short count, so the error state is checked as well as the
        // sign; otherwise a broken file would pass for one that simply ended.
        if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR)
            throw htk_error(name + ": cannot read the audio: " + sf_strerror(file));
        if (got == 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            const double* at = block.data() + i * info.channels;
            double sum = 0.0;
            for (int c = 0; c < info.channels; ++c) sum += at[c];
            // One test on the sum covers every channel, because a NaN or an infinity in any of
            // them leaves the sum non-finite. The index in the message counts from the start of
            // the file, since format.samples still holds the total of the earlier blocks.
            if (!std::isfinite(sum))
                throw htk_error(name + ": sample " + std::to_string(out.format.samples + i) +
                                " is not a finite number");
            pending.push_back(sum * scale);
        }
        out.format.samples += got;
        const std::int64_t made = frame_count(std::int64_t(pending.size()), out.format.framing);
        // Too little for one window yet: the samples stay in pending and the next block is added
        // to them. At the end of the file such a remainder is dropped, so very short audio gives
        // zero frames and no error.
        if (made == 0) continue;
        if (!front_end) front_end.emplace(out.format.framing);
        front_end->frames(pending, out.seq.coefs);
        // Drops one shift per frame made, not one window, because the next frame overlaps the
        // last. At 16000 Hz a 10 ms shift is 160 samples, so 4 frames remove 640 samples and the
        // rest begins exactly where frame 5 starts.
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(made * out.format.framing.shift));
    }
    const std::int64_t frames = std::int64_t(out.seq.coefs.size()) / coefs_per_frame;
    if (frames > std::numeric_limits<std::int32_t>::max())
        throw htk_error(name + ": " + std::to_string(frames) + " frames of audio; korvid counts at most " +
                        std::to_string(std::numeric_limits<std::int32_t>::max()));
    out.seq.frames = std::int32_t(frames);
    return out;
}

// libsndfile's reads from bytes in memory.
struct memory_source {
    // A view, not a copy: the bytes must stay alive as long as the sound file that reads them.
    std::string_view bytes;
    sf_count_t at = 0;

    static sf_count_t size(void* self) { return sf_count_t(static_cast<memory_source*>(self)->bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        auto& s = *static_cast<memory_source*>(self);
        const sf_count_t base = whence == SEEK_CUR ? s.at : whence == SEEK_END ? sf_count_t(s.bytes.size()) : 0;
        // Keeps the position within 0 and the size, which read() relies on when it subtracts it
        // from the size. With 100 bytes, an offset of -8 from the end gives 92, and one of +8
        // gives 100.
        s.at = std::clamp<sf_count_t>(base + offset, 0, sf_count_t(s.bytes.size()));
        return s.at;
    }
    static sf_count_t read(void* to, sf_count_t count, void* self) {
        auto& s = *static_cast<memory_source*>(self);
        // A request past the end is cut to what is left, and at the end it returns 0, which
        // libsndfile takes as end of file.
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, sf_count_t(s.bytes.size()) - s.at);
        std::memcpy(to, s.bytes.data() + s.at, std::size_t(n));
        s.at += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return static_cast<memory_source*>(self)->at; }
};

}  // namespace

std::optional<audio_features> read_audio_fd(int fd, const std::string& name, std::string& why_not) {
    SF_INFO info{};
    // SF_FALSE leaves the descriptor open when the sound file closes, so it still belongs to the
    // caller.
    const sound_file file(sf_open_fd(fd, SFM_READ, &info, SF_FALSE));
    if (!file.get()) {
        // With no handle to ask, a null argument fetches the error of the last failed open; it has
        // to be read before another open replaces it.
        why_not = sf_strerror(nullptr);
        return std::nullopt;
    }
    return frames_of(file.get(), info, name);
}

namespace {

// libsndfile on bytes in memory; `source` must outlive the file. Sets
// `why_not` when they do not open as audio.
sound_file open_in_memory(memory_source& source, SF_INFO& info, std::string& why_not) {
    // Can be shared by all opens because it holds only function pointers; the position and the
    // bytes travel in `source`, passed as user data.
    static SF_VIRTUAL_IO io{&memory_source::size, &memory_source::seek, &memory_source::read,
                            &memory_source::write, &memory_source::tell};
    sound_file file(sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!file.get()) why_not = sf_strerror(nullptr);
    return file;
}

}  // namespace

bool opens_as_audio(std::string_view bytes, std::string& why_not) {
    memory_source source{bytes};
    SF_INFO info{};
    return open_in_memory(source, info, why_not).get() != nullptr;
}

std::optional<audio_features> read_audio_bytes(std::string_view bytes, const std::string& name,
                                               std::string& why_not) {
    memory_source source{bytes};
    SF_INFO info{};
    const sound_file file = open_in_memory(source, info, why_not);
    if (!file.get()) return std::nullopt;
    return frames_of(file.get(), info, name);
}

bool holds_audio(const std::string& path) {
    struct stat info {};
    // Checked before opening, since opening a pipe could block and a missing path has nothing to
    // lose.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::optional<base::InputDescriptor> file;
    try {
        file.emplace(path);
    } catch (const base::file_error&) {
        return false;  // what cannot be read is not refused for being audio
    }
    SF_INFO sound{};
    // Declared after `file`, so it is destroyed first and the descriptor outlasts the libsndfile
    // handle using it.
    const sound_file opened(sf_open_fd(file->get(), SFM_READ, &sound, SF_FALSE));
    return opened.get() != nullptr;
}

}  // namespace spotter
