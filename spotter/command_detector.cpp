#include "spotter/command_detector.h"

std::optional<detection> step_detector(command_detector& det, const command& cmd, double sum,
                                       std::int32_t window_start) {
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
    return detection{std::uint64_t(det.best_start) * frame_time, cmd.word};
}

std::vector<detection> detect_commands(const window_scores& scores) {
    std::array<command_detector, commands.size()> detectors{};
    std::vector<detection> found;
    for (std::int64_t w = 0; w < scores.windows(); ++w) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const command& cmd = commands[c];
            const double sum = double(scores.at(w, cmd.first_template)) + double(scores.at(w, cmd.second_template));
            if (auto d = step_detector(detectors[c], cmd, sum, std::int32_t(w * window_step))) found.push_back(*d);
        }
    }
    return found;
}

std::string format_detection(const detection& d) {
    return std::to_string(d.time) + ' ' + d.word + '\n';
}
