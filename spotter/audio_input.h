#pragma once
// Audio files (WAV, FLAC, AIFF and whatever else libsndfile reads) turned
// into korvid's frames by the cepstral front end, in memory. Several channels
// are averaged; samples are taken at 16-bit integer scale (a float sample in
// [-1, 1) times 32768); any sample rate the front end can frame.
#include "spotter/htk_file.h"
#include "spotter/mfcc.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spotter {

// What the front end was given.
struct audio_format {
    mfcc_framing framing;
    int channels = 1;
    std::int64_t samples = 0;  // per channel
};

struct audio_features {
    feature_seq seq;  // samp_period: the true frame shift, round(S / rate x 10^7)
    audio_format format;
};

// What a read is asked for beyond the frames.
struct audio_request {
    double band_top = std::numeric_limits<double>::infinity();  // the mel band's top, Hz
    // The size of the input: a sample rate whose frames would take far more
    // memory than that is refused before any is taken.
    std::int64_t file_bytes = 0;
    // Notes about audio that is read anyway (shorter than its header promises).
    std::vector<std::string>* warnings = nullptr;
};

// Whether the first bytes of a file are the signature of an audio container
// (RIFF, AIFF, FLAC, Ogg, ...): such a file is never taken for an HTK
// parameter file, and when it cannot be read the reason is libsndfile's.
bool has_audio_signature(std::string_view first_bytes);

// nullopt, with libsndfile's reason in `why_not`, when libsndfile cannot open
// the data as audio. Once it is open, errors throw htk_error naming `name`:
// a sample rate too low for the front end or too high for the file's size,
// a read that fails part way.
//
// From a seekable descriptor (read from its start; not closed):
std::optional<audio_features> read_audio_fd(int fd, const std::string& name, std::string& why_not,
                                            const audio_request& request);
// From bytes in memory (standard input, a pipe):
std::optional<audio_features> read_audio_bytes(std::string_view bytes, const std::string& name,
                                               std::string& why_not, const audio_request& request);

// The sample rate of a seekable descriptor's audio, read from its start;
// nullopt when libsndfile does not open it.
std::optional<int> audio_sample_rate(int fd);

// Whether libsndfile opens `bytes` (the whole or the start of a file) as
// audio; its reason in `why_not` when not.
bool opens_as_audio(std::string_view bytes, std::string& why_not);

// Whether `path` is an existing regular file (links followed) that libsndfile
// opens as audio: an output named there is most likely a recording.
bool holds_audio(const std::string& path);

}  // namespace spotter
