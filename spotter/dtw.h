#pragma once
// Dynamic time warping of a template against speech windows, organised for
// speed: windows that start `step` frames apart run the same recurrence on
// different data, so eight of them share the lanes of one vector; each
// template frame's distances to the speech frames are computed once per
// block of windows. Every value is bit-identical to the cell-by-cell
// recurrence (single-precision running sum in the frame distance, double
// candidate sums in a fixed order, float stores, strict minimum).
#include "spotter/huge_pages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace spotter {

// The value of border and reset cells: no path may profitably come from them.
constexpr float dp_barrier = 1000000.0f;

// Windows matched side by side, one per vector lane.
constexpr int dtw_lanes = 8;

// Sum over the twelve coefficients of |a[k] - b[k]|, each difference formed
// in double and added to a single-precision running sum.
float frame_distance(const float* a, const float* b);

// out[t] = frame_distance(frame, speech frame t) for t < count, where the
// speech is stored coefficient-major: coefficient k of frame t at
// coef_major[k * stride + t]. Speech values and distances are held in
// double precision (each the exact value of a float), because converting
// between the two precisions costs more than the arithmetic.
void distance_row(const float* frame, const double* coef_major, std::size_t stride, double* out,
                  std::size_t count);

// Speech frames split by phase: frame t = step * m + p is element m of phase
// p, and each phase is coefficient-major. Window w (starting at frame
// step * w) then finds its frame c at phase c % step, element w + c / step,
// so the same frame of consecutive windows lies in consecutive elements.
// Each phase is padded with zero frames so that the lanes of a last,
// partly filled group of windows read inside the array.
struct phased_speech {
    int step = 1;
    bool finite = true;  // no infinity or NaN among the frames
    std::int64_t per_phase = 0;  // elements of each phase, padding included
    // values[(p * 12 + k) * per_phase + m], in huge pages: written once,
    // then read by every match.
    std::unique_ptr<double[], huge_free> values;

    const double* phase(int p) const { return values.get() + std::size_t(p) * 12 * std::size_t(per_phase); }
};

// `longest` is the longest window that will be matched.
phased_speech phase_speech(const float* frames, std::int64_t count, int step, int longest);

// Scratch space of the matcher, reused from call to call.
struct dtw_workspace {
    std::vector<double> dist[2];
    huge_vector<double> rows;
    std::vector<double> row_min[2];
    std::vector<unsigned char> decided;
    std::vector<double> floor;
};

// Early stop of a batch of windows. While a lower bound of window w's cost
// (0 before the match starts) is below floor[w], its match certainly goes
// on; from there on settled(first + w, bound) is asked, which returns true
// once no cost at or above the bound could matter: the window's match stops
// and it scores +inf.
//
// When no cost at or above dp_barrier can matter (every threshold is at most
// dp_barrier) and the template and speech frames are all finite, the cells
// that only border cells reach are left out too: their costs are at least
// dp_barrier, and a window whose cost is may then score +inf.
struct early_stop {
    const double* floor = nullptr;
    std::function<bool(std::int64_t window, float lower_bound)> settled;
    bool only_below_barrier = false;
};

// Matches one template (L frames, frame-major) against `windows` windows of
// n frames, window first + w starting at speech frame (first + w) * step;
// window w's cost goes to scores[w * score_stride]. Needs L >= 3 and n >= 3.
void match_windows(const float* tmpl, int L, int n, const phased_speech& speech, std::int64_t first,
                   std::int64_t windows, float* scores, std::size_t score_stride, dtw_workspace& work,
                   const early_stop* stop = nullptr);

// One match of a template (L frames) against a window (n frames), both
// frame-major. Needs L >= 3 and n >= 3.
float dtw_match(const float* tmpl, int L, const float* window, int n);

// The kernels come in versions for the x86-64 baseline, AVX2 and AVX-512;
// the widest the processor supports is picked at start-up. Tests select
// each in turn; returns false if the processor lacks it.
enum class kernel_set { baseline, avx2, avx512 };
bool select_kernels(kernel_set set);

// Speech frames rearranged coefficient-major (12 rows of `frames` values).
std::vector<double> coefficient_major(const float* frames, std::int64_t count);

}  // namespace spotter
