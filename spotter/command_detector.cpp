#include "spotter/command_detector.h"

namespace spotter {

std::optional<detection> step_detector(command_detector& det, const command& cmd, double sum,
                                       std::int32_t window_start, std::uint64_t frame_period) {
    if (sum < cmd.threshold) {
        const auto v = static_cast<std::int32_t>(sum);
        if (v < det.best_score) {
            det.best_score = v;
            det.best_start = window_start;
        }
        det.in_run = true;
        return std::nullopt;
    }
    if (!det.in_run) return std::nullopt;
    det.in_run = false;
    det.best_score = 10000;
    return detection{std::uint64_t(det.best_start) * frame_period, cmd.word};
}

detections detect_commands(const window_scores& scores, std::uint64_t frame_period) {
    std::array<command_detector, commands.size()> detectors{};
    detections result;
    for (std::int64_t w = 0; w < scores.windows(); ++w) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const command& cmd = commands[c];
            const double sum = double(scores.at(w, cmd.first_template)) + double(scores.at(w, cmd.second_template));
            if (auto d = step_detector(detectors[c], cmd, sum, std::int32_t(w * window_step), frame_period))
                result.found.push_back(*d);
        }
    }
    for (std::size_t c = 0; c < commands.size(); ++c)
        if (detectors[c].in_run)
            result.dropped.push_back({std::uint64_t(detectors[c].best_start) * frame_period, commands[c].word});
    return result;
}

std::string format_detection(const detection& d) {
    return std::to_string(d.time) + ' ' + d.word + '\n';
}

}  // namespace spotter
