// Vocabulary files: any bytes give words or a refusal naming the file; every
// word has a threshold that is a number (-inf when none is given), at least one template, a name no
// other word has, and template indexes inside the template list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "spotter/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const spotter::vocabulary v = spotter::parse_vocabulary(text, "dir/words.txt");
        if (v.words.empty()) std::abort();
        std::set<std::string> names;
        for (const spotter::vocabulary_word& w : v.words) {
            if (w.word.empty() || !names.insert(w.word).second || std::isnan(w.threshold)) std::abort();
            if (w.templates.empty()) std::abort();
            for (const int t : w.templates)
                if (t < 0 || std::size_t(t) >= v.templates.size()) std::abort();
            if (!w.threshold_given) {
                if (w.threshold != -INFINITY) std::abort();
                continue;
            }
            // What a sweep prints must read back as the same word.
            const spotter::vocabulary back = spotter::parse_vocabulary(spotter::vocabulary_line(v, w, w.threshold), "x");
            if (back.words.size() != 1 || back.words[0].word != w.word || back.words[0].threshold != w.threshold)
                std::abort();
        }
    } catch (const spotter::vocabulary_error& e) {
        if (!std::string_view(e.what()).starts_with("dir/words.txt")) std::abort();
    }
    return 0;
}
