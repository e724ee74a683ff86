// korvid: keyword spotter. Checks that the result cannot replace an input,
// loads the speech and the six templates, scores every window against every
// template, runs the command detectors and writes the result file.
#include "base/input_file.h"
#include "base/messages.h"
#include "spotter/command_detector.h"
#include "spotter/htk_file.h"
#include "spotter/korvid_options.h"
#include "spotter/result_file.h"
#include "spotter/templates.h"
#include "spotter/window_scores.h"

#include <exception>
#include <iostream>
#include <thread>

namespace {

using namespace spotter;

void print_warnings(std::vector<std::string>& warnings) {
    for (const auto& w : warnings) base::warn("korvid", w);
    warnings.clear();
}

// Real front ends write unreliable sample periods, so the header only earns
// a warning when it disagrees with the period the times are counted in.
void check_frame_period(const feature_seq& speech, const korvid_options& opt, std::vector<std::string>& warnings) {
    if (std::uint64_t(std::int64_t(speech.samp_period)) == opt.frame_period) return;
    warnings.push_back(base::input_name(opt.speech) + ": sampPeriod in the header is " +
                       std::to_string(speech.samp_period) + ", but the result counts " +
                       std::to_string(opt.frame_period) +
                       " units of 100 ns a frame (--frame-period sets the frame shift)");
}

void warn_dropped(const std::vector<detection>& dropped) {
    for (const detection& d : dropped)
        base::warn("korvid", std::string(d.word) + " still below its threshold when the windows ran out (best window at " +
                                 std::to_string(d.time) + "); no line written for it");
}

}  // namespace

int main(int argc, char** argv) {
    korvid_options opt;
    if (const auto status = parse_korvid_options(argc, argv, opt)) return *status;
    std::vector<std::string> warnings;
    try {
        check_result_target(opt.result, opt.speech, template_paths(opt.template_dir));
        const feature_seq speech = read_htk_file(opt.speech, &warnings);
        check_frame_period(speech, opt, warnings);
        print_warnings(warnings);
        const std::vector<feature_seq> templates = load_templates(opt.template_dir, &warnings);
        print_warnings(warnings);

        const unsigned threads = opt.threads ? opt.threads : std::thread::hardware_concurrency();
        const window_scores scores = score_windows(speech, templates, threads);
        const detections found = detect_commands(scores, opt.frame_period);
        warn_dropped(found.dropped);
        write_result_file(opt.result, found.found);
        return base::exit_success;
    } catch (const std::exception& e) {
        print_warnings(warnings);
        std::cerr << "korvid: " << e.what() << '\n';
        return base::exit_failure;
    }
}
