#include "spotter/dtw.h"

#include "spotter/htk_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace spotter {

float frame_distance(const float* a, const float* b) {
    float sum = 0.0f;
    for (int k = 0; k < coefs_per_frame; ++k) sum += std::fabs(double(a[k]) - double(b[k]));
    return sum;
}

namespace {

// The kernels are written as plain loops that GCC vectorises; each is built
// for the x86-64 baseline, for AVX2 and for AVX-512, and picked at run time.
// The loops must keep the scalar evaluation order exactly, so no fast-math.

[[gnu::always_inline]] inline void distance_row_body(const float* frame, const float* coef_major,
                                                     std::size_t stride, float* __restrict out,
                                                     std::size_t count) {
    std::fill(out, out + count, 0.0f);
    for (int k = 0; k < coefs_per_frame; ++k) {
        const double v = frame[k];
        const float* __restrict speech = coef_major + k * stride;
        for (std::size_t t = 0; t < count; ++t) out[t] = float(double(out[t]) + std::fabs(v - double(speech[t])));
    }
}

[[gnu::always_inline]] inline void dp_fill_row_body(const float* __restrict prev2, const float* __restrict prev1,
                                                    float* __restrict cur, const float* __restrict dist_prev2,
                                                    const float* __restrict dist_prev1, int n) {
    for (int j = 0; j < n - 1; ++j) {
        const double a = dist_prev1[j + 1];
        const double b = dist_prev1[j];
        const double e = dist_prev2[j + 1];
        const double p1 = (b + double(prev1[j])) + a;
        const double p2 = a + double(prev1[j + 1]);
        const double p3 = (e + double(prev2[j + 1])) + a;
        double best = p1;
        best = p2 < best ? p2 : best;
        best = p3 < best ? p3 : best;
        cur[j + 2] = float(best);
    }
}

void distance_row_base(const float* frame, const float* coef_major, std::size_t stride, float* out,
                       std::size_t count) {
    distance_row_body(frame, coef_major, stride, out, count);
}
void dp_fill_row_base(const float* prev2, const float* prev1, float* cur, const float* dist_prev2,
                      const float* dist_prev1, int n) {
    dp_fill_row_body(prev2, prev1, cur, dist_prev2, dist_prev1, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define SPOTTER_HAVE_X86_KERNELS 1
[[gnu::target("avx2")]] void distance_row_avx2(const float* frame, const float* coef_major, std::size_t stride,
                                               float* out, std::size_t count) {
    distance_row_body(frame, coef_major, stride, out, count);
}
[[gnu::target("avx2")]] void dp_fill_row_avx2(const float* prev2, const float* prev1, float* cur,
                                              const float* dist_prev2, const float* dist_prev1, int n) {
    dp_fill_row_body(prev2, prev1, cur, dist_prev2, dist_prev1, n);
}
[[gnu::target("avx512f,prefer-vector-width=512")]] void distance_row_avx512(
    const float* frame, const float* coef_major, std::size_t stride, float* out, std::size_t count) {
    distance_row_body(frame, coef_major, stride, out, count);
}
[[gnu::target("avx512f,prefer-vector-width=512")]] void dp_fill_row_avx512(
    const float* prev2, const float* prev1, float* cur, const float* dist_prev2, const float* dist_prev1, int n) {
    dp_fill_row_body(prev2, prev1, cur, dist_prev2, dist_prev1, n);
}
#endif

struct kernels {
    decltype(&distance_row_base) distance_row = distance_row_base;
    decltype(&dp_fill_row_base) dp_fill_row = dp_fill_row_base;
};

// The kernels of a set, or nothing if this processor lacks it.
std::optional<kernels> kernels_of(kernel_set set) {
    switch (set) {
    case kernel_set::baseline: return kernels{};
#ifdef SPOTTER_HAVE_X86_KERNELS
    case kernel_set::avx2:
        if (__builtin_cpu_supports("avx2")) return kernels{distance_row_avx2, dp_fill_row_avx2};
        break;
    case kernel_set::avx512:
        if (__builtin_cpu_supports("avx512f")) return kernels{distance_row_avx512, dp_fill_row_avx512};
        break;
#endif
    default: break;
    }
    return std::nullopt;
}

kernels pick_kernels() {
    for (kernel_set set : {kernel_set::avx512, kernel_set::avx2})
        if (auto k = kernels_of(set)) return *k;
    return kernels{};
}

kernels& active_kernels() {
    static kernels k = pick_kernels();
    return k;
}

}  // namespace

void distance_row(const float* frame, const float* coef_major, std::size_t stride, float* out,
                  std::size_t count) {
    active_kernels().distance_row(frame, coef_major, stride, out, count);
}

void dp_fill_row(const float* prev2, const float* prev1, float* cur, const float* dist_prev2,
                 const float* dist_prev1, int n) {
    active_kernels().dp_fill_row(prev2, prev1, cur, dist_prev2, dist_prev1, n);
}

// All windows of a block advance row by row together, so that only two
// distance rows (template frames r-2 and r-1 against the block's speech) and
// three cost rows per window are live at any time.
//
// Cost row r, cell w, is G(r - 1, w - 1): row 0 and column 0 are the border,
// row 1 holds the seeds d(0, 0..2) and column 1 of rows 2 and 3 the seeds
// d(1, 0) and d(2, 0); every other cell that the fill reads but does not
// write is a barrier.
void match_windows(const float* tmpl, int L, int n, const float* coef_major, std::size_t stride,
                   std::int64_t first, std::int64_t windows, int step, float* scores,
                   std::size_t score_stride, dtw_workspace& work) {
    if (L < 3 || n < 3) throw std::invalid_argument("match_windows: sequences need at least 3 frames");
    if (windows <= 0) return;
    const kernels& kern = active_kernels();
    const std::size_t width = std::size_t(step) * std::size_t(windows - 1) + std::size_t(n);
    const std::size_t row_len = std::size_t(n) + 1;
    const float* speech = coef_major + first;
    for (auto& d : work.dist) d.resize(width);
    work.rows.resize(std::size_t(windows) * 3 * row_len);

    auto row = [&](std::int64_t w, int r) { return work.rows.data() + (std::size_t(w) * 3 + r % 3) * row_len; };
    float* dist_prev2 = work.dist[0].data();
    float* dist_prev1 = work.dist[1].data();

    kern.distance_row(tmpl, speech, stride, dist_prev1, width);
    for (std::int64_t w = 0; w < windows; ++w) {
        const float* d0 = dist_prev1 + w * step;
        std::fill_n(row(w, 0), row_len, dp_barrier);
        float* r1 = row(w, 1);
        std::fill_n(r1, row_len, dp_barrier);
        r1[1] = d0[0];
        r1[2] = d0[1];
        r1[3] = d0[2];
    }
    for (int r = 2; r <= L; ++r) {
        std::swap(dist_prev2, dist_prev1);
        kern.distance_row(tmpl + std::size_t(r - 1) * coefs_per_frame, speech, stride, dist_prev1, width);
        for (std::int64_t w = 0; w < windows; ++w) {
            const std::size_t off = std::size_t(w) * step;
            float* cur = row(w, r);
            cur[0] = dp_barrier;
            cur[1] = r <= 3 ? dist_prev1[off] : dp_barrier;
            kern.dp_fill_row(row(w, r - 2), row(w, r - 1), cur, dist_prev2 + off, dist_prev1 + off, n);
        }
    }
    for (std::int64_t w = 0; w < windows; ++w) scores[std::size_t(w) * score_stride] = row(w, L)[n];
}

bool select_kernels(kernel_set set) {
    const auto k = kernels_of(set);
    if (k) active_kernels() = *k;
    return k.has_value();
}

std::vector<float> coefficient_major(const float* frames, std::int64_t count) {
    std::vector<float> out(std::size_t(count) * coefs_per_frame);
    for (std::int64_t t = 0; t < count; ++t)
        for (int k = 0; k < coefs_per_frame; ++k)
            out[std::size_t(k) * std::size_t(count) + std::size_t(t)] = frames[t * coefs_per_frame + k];
    return out;
}

float dtw_match(const float* tmpl, int L, const float* window, int n) {
    const std::vector<float> speech = coefficient_major(window, n);
    dtw_workspace work;
    float score = 0.0f;
    match_windows(tmpl, L, n, speech.data(), std::size_t(n), 0, 1, 1, &score, 1, work);
    return score;
}

}  // namespace spotter
