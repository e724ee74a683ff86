/*
 * Finds the frequency range that audio of different sample rates can share and warns where rates
 * or frame periods differ. Template rates are probed first; the band's top then comes from them
 * alone or together with the speech. The check of frame periods stands apart and works on features
 * already loaded.
 */
#include "spotter/sample_rates.h"

#include "base/input_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace spotter {
namespace {

std::string hertz(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f Hz", rate);
    return text;
}

}  // namespace

run_rates probe_template_rates(const vocabulary& vocab) {
    // Keeps a pointer to the vocabulary, which must outlive the result. A rate is pushed even when
    // it is empty, so that index k means the same template in both lists.
    run_rates rates{&vocab, {}};
    for (const vocabulary_template& t : vocab.templates) rates.templates.push_back(audio_file_rate(t.path));
    return rates;
}

double run_rates::band_top() const {
    // Infinity means no limit and is what remains if no template has a known rate. Rates of 16000
    // and 11025 give 5512.5.
    double top = std::numeric_limits<double>::infinity();
    for (const std::optional<int>& rate : templates)
        if (rate && *rate > 0) top = std::min(top, *rate / 2.0);
    return top;
}

double run_rates::with_speech(const std::string& speech, const loaded_features& input,
                              std::vector<std::string>* warnings) const {
    // The map is sorted by rate, so its first key is the lowest: speech at 16000 Hz with a
    // template at 8000 Hz gives a top of 4000 Hz.
    std::map<double, std::vector<std::string>> by_rate;
    if (input.audio) by_rate[input.audio->framing.rate].push_back(base::input_name(speech));
    for (std::size_t k = 0; k < templates.size(); ++k)
        if (templates[k] && *templates[k] > 0) by_rate[double(*templates[k])].push_back(vocab->templates[k].path);
    if (by_rate.empty()) return std::numeric_limits<double>::infinity();
    const double top = by_rate.begin()->first / 2;
    if (by_rate.size() > 1 && warnings) {
        std::string listed;
        for (const auto& [rate, files] : by_rate) {
            listed += (listed.empty() ? "" : "; ") + hertz(rate) + ":";
            for (const std::string& f : files) listed += ' ' + f;
        }
        warnings->push_back("the audio files have different sample rates (" + listed + "); all are analysed from 0 to " +
                            hertz(top) + ", half the lowest rate");
    }
    return top;
}

void check_template_periods(const vocabulary& vocab, const std::vector<feature_seq>& templates,
                            std::uint64_t speech_period, std::vector<std::string>* warnings) {
    if (!warnings) return;
    // Grouping by period gives one warning for each differing period, not one for each template.
    std::map<std::int32_t, std::vector<std::string>> by_period;
    for (std::size_t k = 0; k < templates.size(); ++k) {
        const double period = templates[k].samp_period;
        // Both periods are compared as doubles, so a template period below the speech's cannot
        // wrap round in unsigned arithmetic. A difference exactly at the tolerance passes.
        if (std::fabs(period - double(speech_period)) > frame_period_tolerance * double(speech_period))
            by_period[templates[k].samp_period].push_back(vocab.templates[k].path);
    }
    for (const auto& [period, files] : by_period) {
        std::string listed;
        for (const std::string& f : files) listed += (listed.empty() ? "" : ", ") + f;
        warnings->push_back(listed + ": frames " + std::to_string(period) + " units of 100 ns apart, the speech's " +
                            std::to_string(speech_period) + "; frames are matched one for one as they are");
    }
}

}  // namespace spotter
