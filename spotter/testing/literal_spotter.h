#pragma once
// The keyword spotter written out plainly, cell by cell: one cost matrix,
// three frame distances per cell, every window matched from scratch. It is
// the reference that the fast matcher and driver must reproduce bit for bit.
#include "spotter/htk_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace spotter::literal {

inline float frame_distance(const float* a, const float* b) {
    float sum = 0.0f;
    for (int k = 0; k < 12; ++k) sum += std::fabs(double(a[k]) - double(b[k]));
    return sum;
}

struct dp_matrix {
    int size;
    std::vector<float> cells;
    explicit dp_matrix(int size_ = 200) : size(size_), cells(std::size_t(size_) * size_, 0.0f) {}
    float& cell(int r, int w) { return cells[std::size_t(r) * size + w]; }
};

inline float dtw_match(dp_matrix& m, const float* tmpl, int L, const float* window, int n) {
    auto d = [&](int x, int y) { return frame_distance(tmpl + x * 12, window + y * 12); };
    for (int r = 0; r < L; ++r)
        for (int w = 0; w < n; ++w) m.cell(r, w) = 1000000.0f;
    for (int r = 0; r < n; ++r)
        for (int w = 0; w < L; ++w) m.cell(r, w) = 1000000.0f;
    for (int r = 1; r <= 3; ++r)
        for (int w = 1; w <= 3; ++w) m.cell(r, w) = d(r - 1, w - 1);
    for (int i = 0; i <= L - 2; ++i) {
        for (int j = 0; j <= n - 2; ++j) {
            const float a = d(i + 1, j + 1), b = d(i + 1, j), e = d(i, j + 1);
            const double p1 = double(b) + double(m.cell(i + 1, j)) + double(a);
            const double p2 = double(a) + double(m.cell(i + 1, j + 1));
            const double p3 = double(e) + double(m.cell(i, j + 1)) + double(a);
            double best = p1;
            if (p2 < best) best = p2;
            if (p3 < best) best = p3;
            m.cell(i + 2, j + 2) = float(best);
        }
    }
    return m.cell(L, n);
}

struct word {
    std::string name;
    double threshold;
    std::vector<int> templates;
};

// The specified words: LEFT, RIGHT and STRAIGHT with templates 0 to 5.
inline std::vector<word> standard_words() {
    return {{"LEFT", 4800.0, {0, 1}}, {"RIGHT", 3800.0, {2, 3}}, {"STRAIGHT", 5400.0, {4, 5}}};
}

// One window's matches: every template's cost, then every word's sum.
struct window_row {
    std::int32_t start;
    std::vector<float> costs;
    std::vector<double> sums;
};

// Windows every 5 frames while s < N - (longest template), every template
// matched from scratch, each word's costs summed in listed order.
inline std::vector<window_row> score(const feature_seq& speech, const std::vector<feature_seq>& templates,
                                     const std::vector<word>& words) {
    int longest = 0;
    for (const auto& t : templates) longest = std::max(longest, t.frames);
    dp_matrix m(std::max(200, longest + 1));
    std::vector<window_row> rows;
    for (std::int32_t s = 0; s < speech.frames - longest; s += 5) {
        window_row row{s, {}, {}};
        for (const auto& t : templates)
            row.costs.push_back(dtw_match(m, t.coefs.data(), t.frames, speech.coefs.data() + s * 12, t.frames));
        for (const word& w : words) {
            double sum = row.costs[w.templates[0]];
            for (std::size_t k = 1; k < w.templates.size(); ++k) sum += double(row.costs[w.templates[k]]);
            row.sums.push_back(sum);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The detectors over the window sums and the result file's text. A run's
// first window is always its best so far.
inline std::string spot(const std::vector<window_row>& rows, const std::vector<word>& words) {
    const std::size_t n = words.size();
    std::vector<bool> in_run(n, false);
    std::vector<std::int32_t> best_score(n, 10000), best_start(n, 0);
    std::string out;
    for (const window_row& row : rows) {
        for (std::size_t c = 0; c < n; ++c) {
            const double sum = row.sums[c];
            if (sum < words[c].threshold) {
                const auto v = std::int32_t(sum);
                if (!in_run[c] || v < best_score[c]) {
                    best_score[c] = v;
                    best_start[c] = row.start;
                }
                in_run[c] = true;
            } else if (in_run[c]) {
                out += std::to_string(std::uint64_t(best_start[c]) * 100000u) + " " + words[c].name + "\n";
                in_run[c] = false;
                best_score[c] = 10000;
            }
        }
    }
    return out;
}

inline std::string spot(const feature_seq& speech, const std::vector<feature_seq>& templates,
                        const std::vector<word>& words) {
    return spot(score(speech, templates, words), words);
}

// The whole driver: windows every 5 frames while s < N - (longest template),
// six matches per window, the three detectors, the result file's text.
inline std::string spot(const feature_seq& speech, const std::vector<feature_seq>& templates) {
    int longest = 0;
    for (const auto& t : templates) longest = std::max(longest, t.frames);
    dp_matrix m(std::max(200, longest + 1));
    struct { const char* word; int a, b; float threshold; } cmds[3] = {
        {"LEFT", 0, 1, 4800.0f}, {"RIGHT", 2, 3, 3800.0f}, {"STRAIGHT", 4, 5, 5400.0f}};
    bool in_run[3] = {false, false, false};
    std::int32_t best_score[3] = {10000, 10000, 10000};
    std::int32_t best_start[3] = {0, 0, 0};
    std::string out;
    for (std::int32_t s = 0; s < speech.frames - longest; s += 5) {
        float score[6];
        for (int k = 0; k < 6; ++k)
            score[k] = dtw_match(m, templates[k].coefs.data(), templates[k].frames, speech.coefs.data() + s * 12,
                                 templates[k].frames);
        for (int c = 0; c < 3; ++c) {
            const double sum = double(score[cmds[c].a]) + double(score[cmds[c].b]);
            if (sum < cmds[c].threshold) {
                const auto v = std::int32_t(sum);
                if (v < best_score[c]) {
                    best_score[c] = v;
                    best_start[c] = s;
                }
                in_run[c] = true;
            } else if (in_run[c]) {
                out += std::to_string(std::uint64_t(best_start[c]) * 100000u) + " " + cmds[c].word + "\n";
                in_run[c] = false;
                best_score[c] = 10000;
            }
        }
    }
    return out;
}

}  // namespace spotter::literal
