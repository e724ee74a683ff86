/*
 * Settles the competition greedily: contenders are visited from the lowest ratio up, and each
 * decision is final. A rejected contender claims no time, so it cannot push out a third one. The
 * overload for detections works out the ratios and uses the returned flags, which follow input
 * order, to filter its list.
 */
#include "spotter/competition.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace spotter {

std::vector<bool> compete(const std::vector<contender>& contenders) {
    std::vector<std::size_t> order(contenders.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const contender &x = contenders[a], &y = contenders[b];
        if (x.ratio != y.ratio) return x.ratio < y.ratio;
        if (x.time != y.time) return x.time < y.time;
        return x.word < y.word;
    });
    std::vector<bool> kept(contenders.size(), false);
    std::multimap<std::uint64_t, int> taken;  // kept detections: time, word
    for (const std::size_t i : order) {
        const contender& c = contenders[i];
        // Both ends exclude a gap of exactly compete_distance: time 9000000 searches from 5000001
        // up to, not including, 13000000. Times below the distance start at 0, since the unsigned
        // subtraction would wrap.
        const std::uint64_t from = c.time >= compete_distance ? c.time - compete_distance + 1 : 0;
        bool claimed = false;
        for (auto k = taken.lower_bound(from); k != taken.end() && k->first < c.time + compete_distance; ++k)
            if (k->second != c.word) {
                claimed = true;
                break;
            }
        if (claimed) continue;
        kept[i] = true;
        taken.emplace(c.time, c.word);
    }
    return kept;
}

std::vector<detection> compete(const std::vector<detection>& found, const vocabulary& vocab) {
    std::vector<contender> contenders;
    for (const detection& d : found)
        contenders.push_back({d.time, d.word_index, d.sum / vocab.words[std::size_t(d.word_index)].threshold});
    const std::vector<bool> kept = compete(contenders);
    std::vector<detection> out;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (kept[i]) out.push_back(found[i]);
    return out;
}

}  // namespace spotter
