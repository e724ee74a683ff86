#pragma once
// Generated speech for sample data and benchmarks: frames of noise, a command
// recorded twice (the second time a little slower or faster and slightly
// different), and recordings planted into the noise. The same seed gives the
// same frames.
#include <cstddef>
#include <random>
#include <vector>

namespace spotter {

struct speech_generator {
    explicit speech_generator(unsigned seed) : rng(seed) {}

    std::mt19937 rng;
    std::uniform_real_distribution<float> wide{-25.0f, 25.0f};
    std::uniform_real_distribution<float> small{-1.0f, 1.0f};
};

// `frames` frames of 12 coefficients of wide noise.
inline std::vector<float> noise_frames(speech_generator& gen, int frames) {
    std::vector<float> v(std::size_t(frames) * 12);
    for (float& x : v) x = gen.wide(gen.rng);
    return v;
}

// The recording `first` stretched or squeezed to `frames` frames, each
// coefficient shaken a little.
inline std::vector<float> second_recording(speech_generator& gen, const std::vector<float>& first, int frames) {
    const int first_frames = int(first.size() / 12);
    std::vector<float> second(std::size_t(frames) * 12);
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < 12; ++k)
            second[f * 12 + k] = first[(f * first_frames / frames) * 12 + k] + gen.small(gen.rng);
    return second;
}

// Overwrites the speech from `frame` on with a noisy copy of `word`; `noise`
// is the largest change of a coefficient.
inline void plant(speech_generator& gen, std::vector<float>& speech, int frame, const std::vector<float>& word,
                  float noise = 1.5f) {
    for (std::size_t i = 0; i < word.size(); ++i)
        speech[std::size_t(frame) * 12 + i] = word[i] + noise * gen.small(gen.rng);
}

}  // namespace spotter
