#include "spotter/dtw.h"

#include "spotter/htk_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace spotter {

float frame_distance(const float* a, const float* b) {
    float sum = 0.0f;
    for (int k = 0; k < coefs_per_frame; ++k) sum += std::fabs(double(a[k]) - double(b[k]));
    return sum;
}

namespace {

// The kernels (dtw_kernels.inc) are written once and built for the x86-64
// baseline, for AVX2 and for AVX-512, picked at run time.
#define SPOTTER_KERNEL_WIDTH 2
namespace base_kernels {
#include "spotter/dtw_kernels.inc"
}
#undef SPOTTER_KERNEL_WIDTH
// GCC's target pragmas only: clang (the fuzzing builds) ignores them and
// would compile the wide kernels for the baseline, so it gets the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SPOTTER_HAVE_X86_KERNELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
#define SPOTTER_KERNEL_WIDTH 4
namespace avx2_kernels {
#include "spotter/dtw_kernels.inc"
}
#undef SPOTTER_KERNEL_WIDTH
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,prefer-vector-width=512")
#define SPOTTER_KERNELS_AVX512 1
#define SPOTTER_KERNEL_WIDTH 8
namespace avx512_kernels {
#include "spotter/dtw_kernels.inc"
}
#undef SPOTTER_KERNELS_AVX512
#undef SPOTTER_KERNEL_WIDTH
#pragma GCC pop_options
#endif

struct kernels {
    decltype(&base_kernels::distance_row) distance_row = base_kernels::distance_row;
    decltype(&base_kernels::fill_lanes) fill_lanes = base_kernels::fill_lanes;
};

// The kernels of a set, or nothing if this processor lacks it.
std::optional<kernels> kernels_of(kernel_set set) {
    switch (set) {
    case kernel_set::baseline: return kernels{};
#ifdef SPOTTER_HAVE_X86_KERNELS
    case kernel_set::avx2:
        if (__builtin_cpu_supports("avx2")) return kernels{avx2_kernels::distance_row, avx2_kernels::fill_lanes};
        break;
    case kernel_set::avx512:
        if (__builtin_cpu_supports("avx512f")) return kernels{avx512_kernels::distance_row, avx512_kernels::fill_lanes};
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

void distance_row(const float* frame, const double* coef_major, std::size_t stride, double* out,
                  std::size_t count) {
    active_kernels().distance_row(frame, coef_major, stride, out, count);
}

namespace {

// Every row of the phased speech, tile by tile: a tile's frames stay in
// cache while its rows are written one after the other, where scattering
// frame by frame kept sixty rows' ends in flight. Elements past the speech
// are zero. Returns whether the frames were all finite.
bool phase_elements(const float* frames, std::int64_t count, int step, double* values, std::size_t per_phase) {
    constexpr std::size_t tile = 512;
    bool finite = true;
    for (std::size_t t0 = 0; t0 < per_phase; t0 += tile) {
        const std::size_t t1 = std::min(per_phase, t0 + tile);
        for (int p = 0; p < step; ++p) {
            // Elements below `used` hold frames of this phase.
            const std::size_t used = count > p ? std::size_t((count - p + step - 1) / step) : 0;
            const std::size_t last = std::clamp(used, t0, t1);
            for (int k = 0; k < coefs_per_frame; ++k) {
                double* row = values + (std::size_t(p) * coefs_per_frame + std::size_t(k)) * per_phase;
                const float* src = frames + std::size_t(p) * coefs_per_frame + std::size_t(k);
                bool special = false;  // an infinity or NaN: all exponent bits set
                for (std::size_t m = t0; m < last; ++m) {
                    const float v = src[m * std::size_t(step) * coefs_per_frame];
                    special |= (std::bit_cast<std::uint32_t>(v) & 0x7f800000u) == 0x7f800000u;
                    row[m] = v;
                }
                finite = finite && !special;
                std::fill(row + last, row + t1, 0.0);
            }
        }
    }
    return finite;
}

}  // namespace

phased_speech phase_speech(const float* frames, std::int64_t count, int step, int longest) {
    if (step < 1) throw std::invalid_argument("phase_speech: step must be positive");
    phased_speech out;
    out.step = step;
    // Room for a last group's lanes, and for a run of distances rounded up to
    // whole vectors.
    out.per_phase = (count + step - 1) / step + 2 * dtw_lanes + longest / step + 1;
    const std::size_t per_phase = std::size_t(out.per_phase);
    const std::size_t bytes = std::size_t(step) * coefs_per_frame * per_phase * sizeof(double);
    out.values = {static_cast<double*>(allocate_huge(bytes)), huge_free{bytes}};
    out.finite = phase_elements(frames, count, step, out.values.get(), per_phase);
    return out;
}

namespace {

// The cells of cost row r that lie on some path to the last cell (L, n).
// A step goes one row and two columns, one of each, or two rows and one
// column, so with D rows and E columns left the last cell is reachable
// exactly when E <= 2D and D <= 2E. Every cell that such a cell reads lies on
// a path to the end as well, so the fill can leave the others alone: they
// never reach the final cost. last < first when no cell of the row counts.
struct cell_band {
    int first, last;  // columns
};

cell_band cells_to_end(int r, int L, int n) {
    const int rows_left = L - r;
    return {std::max(2, n - 2 * rows_left), n - (rows_left + 1) / 2};
}

// The cells of cost row r that a path from the seeds reaches, by the same
// rule: the seeds lie in columns 1 to 3 of row 1 and in column 1 of rows 2
// and 3. Every other cell's cost comes from border cells alone, so it is at
// least dp_barrier.
cell_band cells_from_start(int r) { return {std::max(1, r / 2), 2 * r + 1}; }

// The cells of cost row r that the fill computes (never the border's
// columns 0 and 1, which it sets).
cell_band cells_to_fill(int r, int L, int n, bool from_start_only) {
    cell_band band = cells_to_end(r, L, n);
    if (from_start_only) {
        const cell_band start = cells_from_start(r);
        band = {std::max(band.first, start.first), std::min(band.last, start.last)};
    }
    return band;
}

bool all_finite(const float* values, std::size_t count) {
    return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

// One call of match_windows: the template, the speech, the windows and the
// workspace, and the groups of eight windows that still run.
struct window_batch {
    const kernels& kern;
    const float* tmpl;
    int L, n;
    const phased_speech& speech;
    std::int64_t first, windows, groups;
    std::size_t stride;   // between the distances of two phases
    std::size_t row_len;  // of a cost row of one group
    std::size_t lanes;    // windows rounded up to whole groups
    bool from_start_only;
    dtw_workspace& work;
    const early_stop* stop;
    std::vector<std::int64_t> running;
};

window_batch make_batch(const float* tmpl, int L, int n, const phased_speech& speech, std::int64_t first,
                        std::int64_t windows, dtw_workspace& work, const early_stop* stop) {
    const std::int64_t groups = (windows + dtw_lanes - 1) / dtw_lanes;
    const std::size_t span = std::size_t(groups) * dtw_lanes + std::size_t((n - 1) / speech.step) + 1;
    if (first < 0 || std::int64_t(first + span + dtw_lanes) > speech.per_phase)
        throw std::out_of_range("match_windows: windows reach past the speech");
    const bool from_start_only = stop && stop->only_below_barrier && speech.finite &&
                                 all_finite(tmpl, std::size_t(L) * coefs_per_frame);
    // Distances of a phase lie `stride` apart: runs of them are computed in
    // whole vectors, which may reach past the span.
    return {active_kernels(), tmpl, L, n, speech, first, windows, groups, span + dtw_lanes,
            std::size_t(n + 1) * dtw_lanes, std::size_t(groups) * dtw_lanes, from_start_only, work, stop, {}};
}

double* cost_row(window_batch& b, std::int64_t g, int r) {
    return b.work.rows.data() + (std::size_t(g) * 3 + r % 3) * b.row_len;
}

cell_band band(const window_batch& b, int r) { return cells_to_fill(r, b.L, b.n, b.from_start_only); }

// The columns of the speech that template frame f is compared with. Frame f
// is the later frame of cost row f + 1 and the earlier one of row f + 2;
// frames 0 to 2 also give the seeds in column 0.
std::pair<int, int> columns_of_frame(const window_batch& b, int f) {
    const int r = f + 1;
    const int lo = r <= 3 ? 0 : band(b, r).first - 2;
    const int hi = std::max(band(b, r).last - 1, r < b.L ? band(b, r + 1).last - 1 : 0);
    return {lo, std::min(b.n - 1, std::max(hi, f == 0 ? 2 : 0))};
}

// The distances of template frame `frame` to the speech, only the elements
// that the running groups read: columns lo..hi of their windows, in every
// phase.
void compute_distances(const window_batch& b, double* out, int frame, int lo, int hi) {
    const int step = b.speech.step;
    const std::size_t start = std::size_t(lo / step), reach = dtw_lanes + std::size_t(hi / step);
    const std::vector<std::int64_t>& running = b.running;
    std::size_t done = 0;
    for (std::size_t i = 0; i < running.size();) {
        const std::size_t from = std::max(done, std::size_t(running[i]) * dtw_lanes + start);
        std::size_t to = std::size_t(running[i]) * dtw_lanes + reach;
        for (++i; i < running.size() && std::size_t(running[i]) * dtw_lanes + start <= to; ++i)
            to = std::size_t(running[i]) * dtw_lanes + reach;
        if (to <= from) continue;
        // Whole vectors: a last, partly used one costs as much as one distance.
        const std::size_t count = (to - from + dtw_lanes - 1) / dtw_lanes * dtw_lanes;
        for (int p = 0; p < step; ++p)
            b.kern.distance_row(b.tmpl + std::size_t(frame) * coefs_per_frame, b.speech.phase(p) + b.first + from,
                                std::size_t(b.speech.per_phase), out + std::size_t(p) * b.stride + from, count);
        done = from + count;
    }
}

// Whether group g still runs: whether one of its lanes is undecided once
// each undecided lane's `lower_bound` has been held against its floor.
template <typename LowerBound>
bool group_open(window_batch& b, std::int64_t g, LowerBound lower_bound) {
    dtw_workspace& work = b.work;
    bool open = false;
    for (int i = 0; i < dtw_lanes; ++i) {
        const std::size_t lane = std::size_t(g) * dtw_lanes + std::size_t(i);
        if (!work.decided[lane]) {
            const float bound = lower_bound(lane);
            work.decided[lane] = bound >= work.floor[lane] && b.stop->settled(b.first + std::int64_t(lane), bound);
            if (work.decided[lane]) work.floor[lane] = std::numeric_limits<double>::infinity();
        }
        open = open || !work.decided[lane];
    }
    return open;
}

// Sizes the workspace and lists the groups that run from the start: lanes
// past the last window are decided from the start.
void prepare(window_batch& b) {
    dtw_workspace& work = b.work;
    for (auto& d : work.dist) d.resize(std::size_t(b.speech.step) * b.stride);
    for (auto& m : work.row_min) m.resize(b.lanes);
    work.rows.resize(std::size_t(b.groups) * 3 * b.row_len);
    work.decided.assign(b.lanes, 0);
    // Each lane's floor, +inf once the lane is decided: a row's look at a
    // group starts with one comparison per lane.
    work.floor.assign(b.lanes, std::numeric_limits<double>::infinity());
    if (b.stop) std::copy_n(b.stop->floor, b.windows, work.floor.begin());
    for (std::size_t lane = std::size_t(b.windows); lane < b.lanes; ++lane) work.decided[lane] = 1;
    for (std::int64_t g = 0; g < b.groups; ++g)
        if (!b.stop || group_open(b, g, [](std::size_t) { return 0.0f; })) b.running.push_back(g);
}

// Rows 0 and 1 as far as rows 2 and 3 read them: the border and the seeds
// from template frame 0, whose distances `dist` holds.
void seed_first_rows(window_batch& b, const double* dist) {
    const int step = b.speech.step;
    const std::size_t border_len =
        std::size_t(std::min(b.n, std::max(3, band(b, std::min(3, b.L)).last) + 1) + 1) * dtw_lanes;
    for (std::int64_t g : b.running) {
        std::fill_n(cost_row(b, g, 0), border_len, double(dp_barrier));
        double* r1 = cost_row(b, g, 1);
        std::fill_n(r1, border_len, double(dp_barrier));
        for (int c = 1; c <= 3; ++c)
            for (int i = 0; i < dtw_lanes; ++i)
                r1[std::size_t(c) * dtw_lanes + std::size_t(i)] =
                    dist[std::size_t((c - 1) % step) * b.stride + std::size_t(g) * dtw_lanes + std::size_t(i) +
                         std::size_t((c - 1) / step)];
    }
}

// Cost row r of every running group from rows r - 2 and r - 1 and the
// distances of template frames r - 2 and r - 1; each lane's smallest cell
// goes to `mins`.
void fill_row(window_batch& b, int r, const double* dist_prev2, const double* dist_prev1, double* mins) {
    constexpr double unreached = std::numeric_limits<double>::infinity();
    const cell_band cells = band(b, r);
    for (std::int64_t g : b.running) {
        const std::size_t off = std::size_t(g) * dtw_lanes;
        double* cur = cost_row(b, g, r);
        for (int i = 0; i < dtw_lanes; ++i) {
            cur[i] = dp_barrier;
            cur[dtw_lanes + i] = r <= 3 ? dist_prev1[off + std::size_t(i)] : double(dp_barrier);
        }
        // The next two rows read up to two cells before and three after.
        for (int c : {cells.first - 2, cells.first - 1, cells.last + 1, cells.last + 2, cells.last + 3})
            if (c >= 2 && c <= b.n) std::fill_n(cur + std::size_t(c) * dtw_lanes, dtw_lanes, unreached);
        b.kern.fill_lanes(cost_row(b, g, r - 2), cost_row(b, g, r - 1), cur, dist_prev2 + off, dist_prev1 + off,
                          b.stride, b.speech.step, cells.first, cells.last, mins + off);
    }
}

// Drops the groups whose every window is settled, the lower bound of each
// lane being the smaller of its last two rows' minima.
void drop_settled_groups(window_batch& b, const double* mins, const double* other) {
    std::erase_if(b.running, [&](std::int64_t g) {
        auto bound = [&](std::size_t lane) { return float(std::min(mins[lane], other[lane])); };
        bool due = false;
        for (std::size_t lane = std::size_t(g) * dtw_lanes; lane < std::size_t(g + 1) * dtw_lanes; ++lane)
            due = due | (bound(lane) >= b.work.floor[lane]);
        return due && !group_open(b, g, bound);
    });
}

// The last cell of each window that still runs; +inf for the others.
void write_scores(window_batch& b, float* scores, std::size_t score_stride) {
    const float stopped = std::numeric_limits<float>::infinity();
    for (std::int64_t w = 0; w < b.windows; ++w) scores[std::size_t(w) * score_stride] = stopped;
    if (band(b, b.L).last < b.n) return;  // the last cell lies beyond every path from the seeds
    for (std::int64_t g : b.running)
        for (int i = 0; i < dtw_lanes && g * dtw_lanes + i < b.windows; ++i)
            scores[std::size_t(g * dtw_lanes + i) * score_stride] =
                float(cost_row(b, g, b.L)[std::size_t(b.n) * dtw_lanes + std::size_t(i)]);
}

}  // namespace

// The windows advance row by row together, in groups of eight, so that only
// two distance rows (template frames r-2 and r-1 against the block's speech)
// and three cost rows per group are live at any time, and a row's distances
// are computed only while some window still needs them.
//
// Cost row r, cell c, is G(r - 1, c - 1): row 0 and column 0 are the border,
// row 1 holds the seeds d(0, 0..2) and column 1 of rows 2 and 3 the seeds
// d(1, 0) and d(2, 0); every other cell that the fill reads but does not
// write is a barrier.
//
// Early stop: costs never decrease along a path (distances are not
// negative, and rounding a sum to float is monotone), and every cell of row
// r + 1 comes from rows r and r - 1 or is a barrier, so from row 3 on the
// smallest cell of the last two rows that lies on a path to the end (or is
// a border cell) bounds the final cost from below.
//
// Leaving out the cells that only border cells reach (their costs are at
// least dp_barrier) means reading +inf in their place, which the fill
// writes just outside each row's cells. With finite frames no cost is NaN,
// so every cost can only grow by that; and a final cost below dp_barrier
// comes along a path whose costs are all below it, which the fill computes
// exactly as before. So every cost below dp_barrier, and every lower bound
// of one, comes out the same.
void match_windows(const float* tmpl, int L, int n, const phased_speech& speech, std::int64_t first,
                   std::int64_t windows, float* scores, std::size_t score_stride, dtw_workspace& work,
                   const early_stop* stop) {
    if (L < 3 || n < 3) throw std::invalid_argument("match_windows: sequences need at least 3 frames");
    if (windows <= 0) return;
    window_batch b = make_batch(tmpl, L, n, speech, first, windows, work, stop);
    prepare(b);
    double* dist_prev2 = work.dist[0].data();
    double* dist_prev1 = work.dist[1].data();
    if (!b.running.empty()) compute_distances(b, dist_prev1, 0, 0, columns_of_frame(b, 0).second);
    seed_first_rows(b, dist_prev1);
    for (int r = 2; r <= L && !b.running.empty(); ++r) {
        std::swap(dist_prev2, dist_prev1);
        const auto [lo, hi] = columns_of_frame(b, r - 1);
        compute_distances(b, dist_prev1, r - 1, lo, hi);
        double* mins = work.row_min[r % 2].data();
        fill_row(b, r, dist_prev2, dist_prev1, mins);
        if (stop && r >= 3 && r < L) drop_settled_groups(b, mins, work.row_min[(r + 1) % 2].data());
    }
    write_scores(b, scores, score_stride);
}

bool select_kernels(kernel_set set) {
    const auto k = kernels_of(set);
    if (k) active_kernels() = *k;
    return k.has_value();
}

std::vector<double> coefficient_major(const float* frames, std::int64_t count) {
    std::vector<double> out(std::size_t(count) * coefs_per_frame);
    for (std::int64_t t = 0; t < count; ++t)
        for (int k = 0; k < coefs_per_frame; ++k)
            out[std::size_t(k) * std::size_t(count) + std::size_t(t)] = frames[t * coefs_per_frame + k];
    return out;
}

float dtw_match(const float* tmpl, int L, const float* window, int n) {
    const phased_speech speech = phase_speech(window, n, 1, n);
    dtw_workspace work;
    float score = 0.0f;
    match_windows(tmpl, L, n, speech, 0, 1, &score, 1, work);
    return score;
}

}  // namespace spotter
