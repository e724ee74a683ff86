#pragma once
// Speech made of noise with noisy copies of the templates planted in it, so
// that window sums cross the command thresholds both ways.
#include "spotter/htk_file.h"

#include <random>
#include <vector>

namespace spotter {

struct spotting_set {
    feature_seq speech;
    std::vector<feature_seq> templates;
};

inline feature_seq to_seq(const std::vector<float>& coefs) {
    feature_seq s;
    s.frames = std::int32_t(coefs.size() / 12);
    s.coefs.assign(coefs.begin(), coefs.end());
    return s;
}

// Values are whole numbers, so many sums are exact and candidates tie.
inline spotting_set planted_set(unsigned seed, const std::vector<int>& lengths, int speech_frames,
                                float noise = 40.0f) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(-int(noise), int(noise));
    auto frames = [&](int n) {
        std::vector<float> v(std::size_t(n) * 12);
        for (float& x : v) x = float(value(rng));
        return v;
    };
    spotting_set set;
    for (int L : lengths) set.templates.push_back(to_seq(frames(L)));
    std::vector<float> speech = frames(speech_frames);
    std::uniform_int_distribution<int> jitter(-3, 3);
    std::uniform_int_distribution<int> which(0, int(lengths.size()) - 1);
    for (int at = 20; at + 220 < speech_frames; at += 70 + jitter(rng) * 3) {
        const feature_seq& t = set.templates[which(rng)];
        const int amount = 1 + which(rng);  // how far the copy strays from the template
        for (int i = 0; i < t.frames * 12; ++i)
            speech[std::size_t(at) * 12 + i] = t.coefs[i] + float(jitter(rng) * amount);
    }
    set.speech = to_seq(speech);
    return set;
}

}  // namespace spotter
