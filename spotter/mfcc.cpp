/*
 * Turns samples into cepstral coefficients. The framing functions fix window, shift and frame
 * count in samples, and from them a front end builds its FFT plan, window, mel filters and cosine
 * rows once. Each frame then runs through the same stages: pre-emphasis and windowing into the FFT
 * input, bin magnitudes, log filter energies, cosine transform. The frames of one front end share
 * its buffers, so one object must not serve two threads at once.
 */
#include "spotter/mfcc.h"

#include "spotter/htk_file.h"

#include <cmath>
#include <fftw3.h>
#include <numbers>

namespace spotter {

// At 11025 Hz the window is 275.625, rounded to 276 samples, and the shift 110.25, rounded to 110.
// An infinite band_top leaves half the rate.
mfcc_framing framing_for_rate(double rate, double band_top) {
    return {rate, std::lround(window_seconds * rate), std::lround(shift_seconds * rate), std::min(rate / 2, band_top)};
}

// A window of one sample would make the Hamming formula divide by window - 1 = 0, and a shift of 0
// would make frame_count divide by zero.
bool usable(const mfcc_framing& framing) { return framing.window >= 2 && framing.shift >= 2; }

std::int64_t frame_count(std::int64_t samples, const mfcc_framing& framing) {
    // Integer division truncates towards zero, so without this test 399 samples at window 400 and
    // shift 160 would give -1 / 160 + 1 = 1 frame, reading past the end. 720 samples give 320 /
    // 160 + 1 = 3.
    if (samples < framing.window) return 0;
    return (samples - framing.window) / framing.shift + 1;
}

std::int64_t frame_period(const mfcc_framing& framing) {
    return std::llround(double(framing.shift) / framing.rate * 1e7);
}

namespace {

double mel(double hertz) { return 1127.0 * std::log(1.0 + hertz / 700.0); }

// The smallest power of two not below the window: 400 samples give 512.
std::int64_t fft_size_for(std::int64_t window) {
    std::int64_t size = 1;
    while (size < window) size *= 2;
    return size;
}

// One triangular filter: its weights for the bins first, first + 1, ...
struct mel_filter {
    std::int64_t first = 0;
    std::vector<double> weights;
};

// Filter m (1..26) rises from edge m - 1 to 1 at edge m and falls to 0 at
// edge m + 1, the edges equally spaced in mel from 0 Hz to the band's top
// (half the rate, unless the run's audio has a lower rate); bin k (1..F/2)
// lies at k rate / F.
std::vector<mel_filter> mel_filter_bank(double rate, double band_top, std::int64_t fft_size) {
    // 26 filters need edges 0 to 27, hence 27 steps; the last filter falls to 0 exactly at
    // band_top.
    const double step = mel(band_top) / (mel_channels + 1);
    std::vector<double> bin_mel(std::size_t(fft_size / 2 + 1));
    for (std::int64_t k = 1; k <= fft_size / 2; ++k) bin_mel[std::size_t(k)] = mel(double(k) * rate / double(fft_size));
    std::vector<mel_filter> bank(mel_channels);
    for (int m = 1; m <= mel_channels; ++m) {
        const double lower = (m - 1) * step, centre = m * step, upper = (m + 1) * step;
        mel_filter& filter = bank[std::size_t(m - 1)];
        for (std::int64_t k = 1; k <= fft_size / 2; ++k) {
            const double at = bin_mel[std::size_t(k)];
            double w = 0.0;
            if (at > lower && at <= centre) w = (at - lower) / (centre - lower);
            else if (at > centre && at < upper) w = (upper - at) / (upper - centre);
            if (w <= 0.0) continue;
            // Bins rise in mel with k, so a filter's positive weights are contiguous and each
            // resize adds one place. A filter so narrow that no bin falls inside it keeps no
            // weights, and its energy is 0.
            if (filter.weights.empty()) filter.first = k;
            filter.weights.resize(std::size_t(k - filter.first + 1), 0.0);
            filter.weights.back() = w;
        }
    }
    return bank;
}

}  // namespace

struct mfcc_front_end::state {
    mfcc_framing framing;
    // Members are initialised in the order declared here: the size must precede both buffers, and
    // the buffers the plan that is bound to them.
    std::int64_t fft_size;
    double* input;           // fft_size samples, zero beyond the window
    fftw_complex* spectrum;  // fft_size / 2 + 1 bins
    fftw_plan plan;
    std::vector<double> hamming;
    std::vector<mel_filter> bank;
    std::vector<double> magnitude;
    // The cosine transform with the lifter folded in: row i - 1 gives c_i.
    std::vector<double> cosines;

    explicit state(const mfcc_framing& f)
        : framing(f),
          fft_size(fft_size_for(f.window)),
          input(fftw_alloc_real(std::size_t(fft_size))),
          spectrum(fftw_alloc_complex(std::size_t(fft_size / 2 + 1))),
          plan(fftw_plan_dft_r2c_1d(int(fft_size), input, spectrum, FFTW_ESTIMATE)),
          bank(mel_filter_bank(f.rate, f.band_top, fft_size)),
          magnitude(std::size_t(fft_size / 2 + 1)) {
        // frame() writes only the first window samples, so the zero padding is set once and must
        // outlast every transform; an out-of-place real-to-complex FFTW plan leaves its input
        // intact.
        for (std::int64_t i = 0; i < fft_size; ++i) input[i] = 0.0;
        const double pi = std::numbers::pi;
        for (std::int64_t i = 0; i < f.window; ++i)
            hamming.push_back(0.54 - 0.46 * std::cos(2 * pi * double(i) / double(f.window - 1)));
        const double scale = std::sqrt(2.0 / mel_channels);
        for (int i = 1; i <= coefs_per_frame; ++i) {
            // The lifter grows from c_1 to c_11, where it is 1 + 11 sin(pi / 2) = 12.
            const double lifter = 1.0 + cepstral_lifter / 2 * std::sin(pi * i / cepstral_lifter);
            for (int m = 1; m <= mel_channels; ++m)
                cosines.push_back(lifter * scale * std::cos(pi * i * (m - 0.5) / mel_channels));
        }
    }
    ~state() {
        fftw_destroy_plan(plan);
        fftw_free(spectrum);
        fftw_free(input);
    }
    // A copy would destroy the same plan and free the same buffers twice.
    state(const state&) = delete;
    state& operator=(const state&) = delete;
};

mfcc_front_end::mfcc_front_end(const mfcc_framing& framing) : s_(std::make_unique<state>(framing)) {}
// Defined here because the unique_ptr can delete a state only where that type is complete.
mfcc_front_end::~mfcc_front_end() = default;

const mfcc_framing& mfcc_front_end::framing() const noexcept { return s_->framing; }

void mfcc_front_end::frame(const double* x, float* out) {
    state& s = *s_;
    const std::int64_t w = s.framing.window;
    // The first sample stands in for its own predecessor, leaving 0.03 x[0], so no frame reads
    // before its window or depends on the frame before it.
    s.input[0] = x[0] * (1.0 - pre_emphasis) * s.hamming[0];
    for (std::int64_t i = 1; i < w; ++i) s.input[i] = (x[i] - pre_emphasis * x[i - 1]) * s.hamming[std::size_t(i)];
    fftw_execute(s.plan);
    for (std::int64_t k = 1; k <= s.fft_size / 2; ++k)
        s.magnitude[std::size_t(k)] = std::sqrt(s.spectrum[k][0] * s.spectrum[k][0] + s.spectrum[k][1] * s.spectrum[k][1]);

    double log_energy[mel_channels];
    for (int m = 0; m < mel_channels; ++m) {
        const mel_filter& filter = s.bank[std::size_t(m)];
        double e = 0.0;
        for (std::size_t j = 0; j < filter.weights.size(); ++j)
            e += filter.weights[j] * s.magnitude[std::size_t(filter.first) + j];
        // The floor keeps silence finite: an energy of 0 becomes log 1 = 0, not minus infinity.
        log_energy[m] = std::log(std::max(e, 1.0));
    }
    for (int i = 0; i < coefs_per_frame; ++i) {
        const double* row = s.cosines.data() + i * mel_channels;
        double c = 0.0;
        for (int m = 0; m < mel_channels; ++m) c += row[m] * log_energy[m];
        out[i] = float(c);
    }
}

void mfcc_front_end::frames(std::span<const double> samples, frame_values& coefs) {
    const std::int64_t n = frame_count(std::int64_t(samples.size()), s_->framing);
    const std::size_t at = coefs.size();
    // Growing the vector before the loop keeps the output pointers valid while frames are written;
    // values already in coefs stay in front.
    coefs.resize(at + std::size_t(n) * coefs_per_frame);
    for (std::int64_t k = 0; k < n; ++k)
        frame(samples.data() + k * s_->framing.shift, coefs.data() + at + std::size_t(k) * coefs_per_frame);
}

std::int64_t front_end_bytes(const mfcc_framing& framing) {
    // Per FFT point: the input, half a complex bin, the magnitude and the
    // filter weights, in doubles; per window sample: the Hamming window and
    // the pending samples.
    return fft_size_for(framing.window) * 40 + framing.window * 16;
}

frame_values mfcc_frames(std::span<const double> samples, double rate, double band_top) {
    mfcc_front_end front_end(framing_for_rate(rate, band_top));
    frame_values coefs;
    front_end.frames(samples, coefs);
    return coefs;
}

}  // namespace spotter
