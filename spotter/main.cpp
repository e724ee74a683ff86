// korvid: keyword spotter. Loads the speech and the six templates, scores
// every window against every template, runs the command detectors and
// writes the result file.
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

void print_warnings(std::vector<std::string>& warnings) {
    for (const auto& w : warnings) std::cerr << "korvid: warning: " << w << '\n';
    warnings.clear();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> warnings;
    try {
        const korvid_options opt = parse_korvid_options(argc, argv);
        if (opt.help) {
            std::cout << korvid_usage();
            return 0;
        }
        const feature_seq speech = read_htk_file(opt.speech, &warnings);
        print_warnings(warnings);
        const std::vector<feature_seq> templates = load_templates(opt.template_dir, &warnings);
        print_warnings(warnings);

        const unsigned threads = opt.threads ? opt.threads : std::thread::hardware_concurrency();
        const window_scores scores = score_windows(speech, templates, threads);
        write_result_file(opt.result, detect_commands(scores));
        return 0;
    } catch (const usage_error& e) {
        std::cerr << "korvid: " << e.what() << '\n' << korvid_usage();
        return 2;
    } catch (const std::exception& e) {
        print_warnings(warnings);
        std::cerr << "korvid: " << e.what() << '\n';
        return 1;
    }
}
