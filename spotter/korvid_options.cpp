#include "spotter/korvid_options.h"

#include "base/command_line.h"
#include "base/numbers.h"

#include <string_view>

namespace spotter {
namespace {

// Threads beyond this gain nothing and only cost memory and start-up time.
constexpr std::int64_t max_threads = 1024;
// The header's sampPeriod field is a signed 32-bit number.
constexpr std::int64_t max_frame_period = 2147483647;

std::int64_t positive_whole(std::string_view option, std::string_view text, std::int64_t max,
                            std::string_view what) {
    const auto n = base::parse_integer(text);
    if (!n || *n < 1 || *n > max)
        throw base::usage_error(std::string(option) + " needs " + std::string(what) + " from 1 to " +
                                std::to_string(max) + ", not '" + base::printable(text) + "'");
    return *n;
}

}  // namespace

std::optional<int> parse_korvid_options(int argc, const char* const* argv, korvid_options& opt) {
    base::CommandLine cl(
        "korvid", "[options] [speech [result]]",
        "Finds the spoken commands LEFT, RIGHT and STRAIGHT in an HTK parameter file by\n"
        "matching windows against two templates of each command, and writes one line\n"
        "\"TIME COMMAND\" per detection, TIME in units of 100 ns.\n"
        "  speech   HTK parameter file, '-' for standard input (default speech.mfc);\n"
        "           the first 12 values of each frame are used (the static cepstra of\n"
        "           MFCC, MFCC_E, MFCC_D_A, MFCC_0_D_A, ...)\n"
        "  result   result file, '-' for standard output (default result); replaced\n"
        "           only by a complete new file, never when it is the speech file, a\n"
        "           template or itself an HTK parameter file");
    cl.option("--templates", "DIR",
              "folder of left_real.mfc, left_real2.mfc, right_real.mfc,\nright_real2.mfc, straight_real.mfc "
              "and straight_real2.mfc\n(default: the working directory)",
              opt.template_dir);
    cl.option("--threads", "N", "threads to match with (default: one per core)", [&opt](std::string_view v) {
        opt.threads = unsigned(positive_whole("--threads", v, max_threads, "a whole number"));
    });
    cl.option("--frame-period", "UNITS",
              "the speech's frame shift in 100 ns units, for the times\nin the result (default 100000, 10 ms; "
              "the file's\nown sampPeriod is not trusted)",
              [&opt](std::string_view v) {
                  opt.frame_period =
                      std::uint64_t(positive_whole("--frame-period", v, max_frame_period, "a whole number"));
              });
    cl.epilogue("exit status: 0 done, 1 an input or the result could not be used, 2 a bad command line");
    cl.positionals(2);
    if (const auto status = cl.parse(argc, argv)) return status;
    const auto& args = cl.positional_args();
    if (args.size() > 0) opt.speech = args[0];
    if (args.size() > 1) opt.result = args[1];
    return std::nullopt;
}

}  // namespace spotter
