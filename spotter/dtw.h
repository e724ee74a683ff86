#pragma once
// Dynamic time warping of a template against speech windows, organised for
// speed: each template frame's distances to the speech frames are computed
// once per block of windows, and each cost-matrix row is filled in one
// vectorised sweep. Every value is bit-identical to the cell-by-cell
// recurrence (single-precision running sum in the frame distance, double
// candidate sums in a fixed order, float stores, strict minimum).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace spotter {

// The value of border and reset cells: no path may profitably come from them.
constexpr float dp_barrier = 1000000.0f;

// Sum over the twelve coefficients of |a[k] - b[k]|, each difference formed
// in double and added to a single-precision running sum.
float frame_distance(const float* a, const float* b);

// out[t] = frame_distance(frame, speech frame t) for t < count, where the
// speech is stored coefficient-major: coefficient k of frame t at
// coef_major[k * stride + t].
void distance_row(const float* frame, const float* coef_major, std::size_t stride, float* out,
                  std::size_t count);

// Fills cells 2..n of one cost-matrix row from the two rows above it and the
// distance rows of their template frames (indexed by window frame).
void dp_fill_row(const float* prev2, const float* prev1, float* cur, const float* dist_prev2,
                 const float* dist_prev1, int n);

// Scratch space of the matcher, reused from call to call.
struct dtw_workspace {
    std::vector<float> dist[2];
    std::vector<float> rows;
};

// Matches one template (L frames, frame-major) against `windows` windows of
// n frames starting at speech frames first, first + step, ... of a
// coefficient-major speech array; window w's cost goes to scores[w * score_stride].
// Needs L >= 3 and n >= 3.
void match_windows(const float* tmpl, int L, int n, const float* coef_major, std::size_t stride,
                   std::int64_t first, std::int64_t windows, int step, float* scores,
                   std::size_t score_stride, dtw_workspace& work);

// One match of a template (L frames) against a window (n frames), both
// frame-major. Needs L >= 3 and n >= 3.
float dtw_match(const float* tmpl, int L, const float* window, int n);

// The row kernels come in versions for the x86-64 baseline, AVX2 and
// AVX-512; the widest the processor supports is picked at start-up. Tests
// select each in turn; returns false if the processor lacks it.
enum class kernel_set { baseline, avx2, avx512 };
bool select_kernels(kernel_set set);

// Speech frames rearranged coefficient-major (12 rows of `frames` values).
std::vector<float> coefficient_major(const float* frames, std::int64_t count);

}  // namespace spotter
