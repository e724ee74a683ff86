#pragma once
// Random frame sequences for comparing the fast matcher with the literal one.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace spotter {

enum class value_kind {
    continuous,  // wide range, so that sums round
    small_ints,  // few distinct values: many equal candidates and exact sums
    specials,    // continuous with some infinities and NaNs
    wide_range,  // magnitudes from 2^-40 to 2^40: double sums of three floats round
};

inline std::vector<float> random_frames(std::mt19937& rng, int frames, value_kind kind) {
    std::vector<float> v(std::size_t(frames) * 12);
    std::uniform_real_distribution<float> wide(-40.0f, 40.0f);
    std::uniform_int_distribution<int> small(-2, 2);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    for (float& x : v) {
        switch (kind) {
        case value_kind::continuous: x = wide(rng) * (pick(rng) < 5 ? 1e-4f : 1.0f); break;
        case value_kind::small_ints: x = float(small(rng)); break;
        case value_kind::wide_range:
            x = std::ldexp(mantissa(rng), exponent(rng)) * (pick(rng) < 50 ? -1.0f : 1.0f);
            break;
        case value_kind::specials: {
            const int p = pick(rng);
            x = p == 0 ? std::numeric_limits<float>::infinity()
              : p == 1 ? -std::numeric_limits<float>::infinity()
              : p == 2 ? std::numeric_limits<float>::quiet_NaN()
                       : wide(rng);
        }
        }
    }
    return v;
}

}  // namespace spotter
