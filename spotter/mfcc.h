#pragma once
// The cepstral front end that turns audio samples into korvid's frames:
// 12 mel-frequency cepstral coefficients every 10 ms over a 25 ms window,
// with the usual settings of HTK's MFCC configuration (26 mel channels,
// pre-emphasis 0.97, Hamming window, cepstral lifter 22, log energies floored
// at 1.0). Samples are at 16-bit integer scale.
//
// Everything is computed in double precision; only the finished coefficients
// are rounded to single precision.
#include "spotter/htk_file.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace spotter {

constexpr int mel_channels = 26;
constexpr double pre_emphasis = 0.97;
constexpr double cepstral_lifter = 22.0;
constexpr double window_seconds = 0.025;
constexpr double shift_seconds = 0.010;

// Window and shift in samples for one sample rate, and the band that the
// mel filters span: from 0 Hz to `band_top`, half the rate unless audio of
// a lower rate shares the run.
struct mfcc_framing {
    double rate = 16000.0;  // samples per second
    std::int64_t window = 400;
    std::int64_t shift = 160;
    double band_top = 8000.0;  // Hz
};

// W = round(0.025 rate), S = round(0.010 rate), halves away from zero; the
// band up to the lower of half the rate and `band_top`.
mfcc_framing framing_for_rate(double rate, double band_top = std::numeric_limits<double>::infinity());
// Bytes the front end holds for one frame of this framing: its FFT buffers,
// filters and the samples of a window, whatever the length of the audio.
std::int64_t front_end_bytes(const mfcc_framing& framing);
// Rates so low that the window or the shift falls below two samples cannot
// make frames.
bool usable(const mfcc_framing& framing);
// Frame k covers samples kS to kS + W - 1; frames are made while they fit.
std::int64_t frame_count(std::int64_t samples, const mfcc_framing& framing);
// The frame shift in 100 ns units, round(S / rate x 10^7), as an HTK header holds it.
std::int64_t frame_period(const mfcc_framing& framing);

// The front end for one sample rate: the FFT plan, the window and the filter
// bank are made once, and every frame reuses the same buffers.
class mfcc_front_end {
public:
    explicit mfcc_front_end(const mfcc_framing& framing);  // usable(framing) must hold
    ~mfcc_front_end();
    mfcc_front_end(const mfcc_front_end&) = delete;
    mfcc_front_end& operator=(const mfcc_front_end&) = delete;

    const mfcc_framing& framing() const noexcept;
    // The 12 coefficients of the W samples from `samples` on, into out[0..11].
    void frame(const double* samples, float* out);
    // Every frame of `samples`, appended to `coefs` (12 values a frame).
    void frames(std::span<const double> samples, frame_values& coefs);

private:
    struct state;
    std::unique_ptr<state> s_;
};

// Every frame of a whole signal.
frame_values mfcc_frames(std::span<const double> samples, double rate,
                         double band_top = std::numeric_limits<double>::infinity());

}  // namespace spotter
