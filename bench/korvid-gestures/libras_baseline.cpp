// The plain baseline of korvid's gesture figures: one-nearest-neighbour
// classification of the LIBRAS movements by textbook dynamic time warping
// (steps right, down and diagonal, Euclidean distance of the raw x, y
// coordinates, no normalisation), on the halves that keep recordings apart:
// the first 12 movements of each class as templates for the last 12, and the
// reverse. Prints both accuracies and their mean. Independent of korvid on
// purpose: it is what korvid's figures are measured against.
//
// usage: libras_baseline DATA_FILE
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct movement {
    std::vector<double> x, y;
    int cls = 0;
};

std::vector<movement> read_movements(const char* path) {
    std::ifstream in(path);
    std::vector<movement> out;
    std::string line;
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        std::vector<double> v;
        for (double d; fields >> d;) v.push_back(d);
        if (v.size() != 91) continue;
        movement m;
        for (std::size_t i = 0; i + 1 < 90; i += 2) {
            m.x.push_back(v[i]);
            m.y.push_back(v[i + 1]);
        }
        m.cls = int(v[90]);
        out.push_back(m);
    }
    return out;
}

double dtw(const movement& a, const movement& b) {
    const std::size_t n = a.x.size(), m = b.x.size();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> prev(m + 1, inf), cur(m + 1, inf);
    prev[0] = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        cur[0] = inf;
        for (std::size_t j = 1; j <= m; ++j) {
            const double d = std::hypot(a.x[i - 1] - b.x[j - 1], a.y[i - 1] - b.y[j - 1]);
            cur[j] = d + std::min({prev[j], cur[j - 1], prev[j - 1]});
        }
        std::swap(prev, cur);
    }
    return prev[m];
}

// Templates: the half whose position in the class is below 12 when `first`.
double accuracy(const std::vector<movement>& all, bool templates_first) {
    int right = 0, tests = 0;
    for (std::size_t t = 0; t < all.size(); ++t) {
        if ((t % 24 < 12) == templates_first) continue;
        double best = std::numeric_limits<double>::infinity();
        int cls = 0;
        for (std::size_t r = 0; r < all.size(); ++r) {
            if ((r % 24 < 12) != templates_first) continue;
            const double d = dtw(all[r], all[t]);
            if (d < best) best = d, cls = all[r].cls;
        }
        right += cls == all[t].cls;
        ++tests;
    }
    return tests ? double(right) / tests : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: libras_baseline DATA_FILE\n");
        return 2;
    }
    const std::vector<movement> all = read_movements(argv[1]);
    if (all.size() != 360) {
        std::fprintf(stderr, "libras_baseline: %s: %zu movements, not the 360 of LIBRAS Movement\n", argv[1], all.size());
        return 1;
    }
    const double a = accuracy(all, true), b = accuracy(all, false);
    std::printf("%.4f %.4f %.4f\n", a, b, (a + b) / 2);
    return 0;
}
