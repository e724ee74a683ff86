// korvid score files read back for a pooled sweep: any bytes give a table or
// a refusal naming the file; a table has each word's sum for every window,
// its times rising, and sweeps without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spotter/scores_file.h"
#include "spotter/sweep.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const spotter::vocabulary vocab = spotter::parse_vocabulary("A a.wav\nB b.wav a.wav\n", "v.txt");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const spotter::score_table table = spotter::parse_scores(text, "s.tsv", vocab);
        const auto windows = std::size_t(table.sums.windows);
        if (table.times.size() != windows || table.sums.values.size() != 2 * windows) std::abort();
        for (std::size_t w = 1; w < windows; ++w)
            if (table.times[w] <= table.times[w - 1]) std::abort();
        const std::vector<std::vector<spotter::reference_interval>> reference = {{{0, 1e7}}, {}};
        const spotter::sweep_result sweep =
            spotter::sweep_thresholds({{&table.sums, &table.times, &reference}}, vocab, 5e6, size % 2 == 1);
        if (sweep.best.size() > 2) std::abort();
    } catch (const base::file_error& e) {
        if (!std::string_view(e.what()).starts_with("s.tsv")) std::abort();
    }
    return 0;
}
