/*
 * Normalises a sequence in place, working on a copy in doubles and rounding to floats only at the
 * end. The steps feed one another: shifting and scaling by the rest position, then differences
 * over time, then division by each frame's length.
 */
#include "spotter/trajectory_norm.h"

#include <algorithm>
#include <cmath>

namespace spotter {

void normalise_trajectory(feature_seq& seq, const trajectory_options& options,
                          const std::vector<labels::FrameSpan>& labelled) {
    // Past this point there is at least one frame, which the mean and the median below rely on.
    if (!options.given() || seq.frames == 0) return;
    const std::size_t width = coefs_per_frame, frames = std::size_t(seq.frames);
    std::vector<double> values(seq.coefs.begin(), seq.coefs.end());
    if (options.rest || options.spread) {
        const std::vector<double> rest = labels::rest_position(values, width, labelled);
        double distance = 0;
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < width; ++c) distance += std::fabs(values[f * width + c] - rest[c]);
        const double spread = distance / double(frames);
        // When every frame sits at the rest position the spread is 0, and the scale stays 1.
        const double scale = options.spread && spread > 0 ? 1 / spread : 1;
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < width; ++c) {
                double& v = values[f * width + c];
                // With value 10, rest 4 and spread 2, this gives 3 when rest is asked for and 5
                // with spread alone.
                v = ((options.rest ? v - rest[c] : v)) * scale;
            }
    }
    if (options.velocity_span > 0 || options.direction_softness >= 0) {
        const std::int64_t n = std::int64_t(frames), span = std::max(options.velocity_span, 1);
        std::vector<double> change(values.size());
        for (std::int64_t f = 0; f < n; ++f) {
            // With span 2, frame 0 uses frames 0 to 2 and divides by 2, while an inner frame
            // divides by 4. A single frame gets 0.
            const std::int64_t a = std::max<std::int64_t>(f - span, 0), b = std::min(f + span, n - 1);
            for (std::size_t c = 0; c < width; ++c)
                change[std::size_t(f) * width + c] =
                    b > a ? (values[std::size_t(b) * width + c] - values[std::size_t(a) * width + c]) / double(b - a) : 0;
        }
        values = std::move(change);
    }
    if (options.direction_softness >= 0) {
        std::vector<double> length(frames);
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < width; ++c) length[f] += std::fabs(values[f * width + c]);
        std::vector<double> sorted = length;
        // Reorders its input, hence the copy. For an even count this takes the upper middle value:
        // the third smallest of four.
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(frames / 2), sorted.end());
        const double soft = options.direction_softness * sorted[frames / 2];
        // With C 0.5 and median 4, soft is 2: a frame of length 4 shrinks to 4/6, one of length
        // 0.5 to 0.2. A zero sum means an all-zero frame, left as it is.
        for (std::size_t f = 0; f < frames; ++f)
            if (length[f] + soft > 0)
                for (std::size_t c = 0; c < width; ++c) values[f * width + c] /= length[f] + soft;
    }
    for (std::size_t i = 0; i < values.size(); ++i) seq.coefs[i] = float(values[i]);
}

}  // namespace spotter
