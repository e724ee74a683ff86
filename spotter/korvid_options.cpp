#include "spotter/korvid_options.h"

#include <charconv>
#include <string_view>
#include <vector>

const char* korvid_usage() {
    return "usage: korvid [options] [speech [result]]\n"
           "Finds the spoken commands LEFT, RIGHT and STRAIGHT in an HTK parameter file\n"
           "(12 coefficients a frame, frames 10 ms apart) by matching windows against two\n"
           "templates of each command, and writes one line \"TIME COMMAND\" per detection,\n"
           "TIME in units of 100 ns.\n"
           "  speech            speech file (default speech.mfc)\n"
           "  result            result file (default result); replaced only on success\n"
           "options:\n"
           "  --templates DIR   folder of left_real.mfc, left_real2.mfc, right_real.mfc,\n"
           "                    right_real2.mfc, straight_real.mfc and straight_real2.mfc\n"
           "                    (default: the working directory)\n"
           "  --threads N       threads to match with (default: one per core)\n"
           "  --help            print this text and exit\n";
}

namespace {

unsigned parse_threads(std::string_view text) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0)
        throw usage_error("--threads needs a positive whole number, not '" + std::string(text) + "'");
    return n;
}

}  // namespace

korvid_options parse_korvid_options(int argc, const char* const* argv) {
    korvid_options opt;
    std::vector<std::string> positional;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            positional.emplace_back(arg);
            continue;
        }
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw usage_error(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--") options_done = true;
        else if (arg == "--help" || arg == "-h") opt.help = true;
        else if (arg == "--threads") opt.threads = parse_threads(value());
        else if (arg == "--templates") opt.template_dir = value();
        else throw usage_error("unknown option " + std::string(arg));
    }
    // Arguments after the result file are ignored, as they always were.
    if (positional.size() > 0) opt.speech = positional[0];
    if (positional.size() > 1) opt.result = positional[1];
    return opt;
}
