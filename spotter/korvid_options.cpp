/*
 * Fills a korvid_options from the command line and refuses options that cannot go together. Each
 * option is first registered with a place or setter for its value, then one parse call reads the
 * arguments, and only after that are combinations checked, so the order in which options were
 * typed does not matter. Options of the research tools also set opt.research, which makes main
 * write detections in time order and print a summary. The checks must keep their order: a pooled
 * sweep and --features each return early, and the positionals are taken as speech and result only
 * when neither applies.
 */
#include "spotter/korvid_options.h"

#include "base/command_line.h"

#include <cstdint>
#include <string_view>

namespace spotter {
namespace {

// Threads beyond this gain nothing and only cost memory and start-up time.
constexpr std::int64_t max_threads = 1024;
// The header's sampPeriod field is a signed 32-bit number.
constexpr std::int64_t max_frame_period = 2147483647;

// An option of the research tools: storing its value also marks the run.
base::CommandLine::Setter research_option(std::string& target, korvid_options& opt) {
    // The setter keeps references, not copies, so target and opt must still exist when parse runs
    // it; both belong to the caller of parse_korvid_options.
    return [&target, &opt](std::string_view v) {
        target = std::string(v);
        opt.research = true;
    };
}

// A pooled sweep reads score files and references only, and writes the sweep.
std::optional<int> pool_usage(base::CommandLine& cl, const korvid_options& opt, std::size_t positionals) {
    // Either sweep output will do: a pooled run has no other file to write.
    if (!sweeps(opt)) return cl.usage_failure("--pool needs --sweep or --sweep-vocabulary");
    // --vocabulary, --threshold, --tolerance and --compete stay allowed, because the pooled sweep
    // uses them. --reference-tier without --reference and --spot-best-of are refused before this
    // call, so they need no test here.
    if (positionals || !opt.reference.empty() || !opt.scores.empty() || !opt.mlf.empty() || !opt.textgrid.empty() ||
        !opt.evaluation.empty() || !opt.features.empty())
        return cl.usage_failure(
            "--pool takes the score files and references from its list: no speech, result, --reference, --scores, "
            "--mlf, --textgrid, --evaluation or --features");
    return std::nullopt;
}

}  // namespace

std::optional<int> parse_korvid_options(int argc, const char* const* argv, korvid_options& opt) {
    base::CommandLine cl(
        base::program_name(), "[options] [speech [result]]",
        "Finds the spoken commands LEFT, RIGHT and STRAIGHT (or the words of a\n"
        "vocabulary file) in an HTK parameter file by matching windows against their\n"
        "templates, and writes one line \"TIME WORD\" per detection, TIME in units of\n"
        "100 ns.\n"
        "  speech   HTK parameter file, '-' for standard input (default speech.mfc);\n"
        "           the first 12 values of each frame are used (the static cepstra of\n"
        "           MFCC, MFCC_E, MFCC_D_A, MFCC_0_D_A, ...); or audio that libsndfile\n"
        "           reads (WAV, FLAC, AIFF, ...), turned into 12 cepstra every 10 ms;\n"
        "           templates may be either kind too\n"
        "  result   result file, '-' for standard output (default result); replaced\n"
        "           only by a complete new file, never when it is one of the inputs\n"
        "           (through links too) or itself an HTK parameter file or audio");
    cl.option("--templates", "DIR",
              "folder of left_real.mfc, left_real2.mfc, right_real.mfc,\nright_real2.mfc, straight_real.mfc and\n"
              "straight_real2.mfc (default: the working directory)",
              opt.template_dir);
    // The range starts at 1, so 0 stays the mark of an option not given, for which main asks the
    // hardware for its thread count.
    cl.integer("--threads", "N", "threads to match with (default: one per core)", opt.threads, 1u, unsigned(max_threads));
    cl.integer("--frame-period", "UNITS",
               "the speech's frame shift in 100 ns units, for the times\nin the result (default 100000, 10 ms; "
               "the file's\nown sampPeriod is not trusted)",
               1, max_frame_period, [&opt](std::int64_t period) {
                   // The range starts at 1, so the cast to unsigned cannot wrap. The flag is
                   // needed beside the value because a typed 100000 equals the default: main lets
                   // a period stated by text frames replace the default, but not a period the user
                   // gave.
                   opt.frame_period = std::uint64_t(period);
                   opt.gesture.frame_period_given = true;
               });
    cl.option("--vocabulary", "FILE",
              "words to find, one a line: WORD [THRESHOLD] TEMPLATE...\n(paths relative to FILE's folder; # starts "
              "a comment;\na word without threshold only for --sweep)",
              research_option(opt.vocabulary, opt));
    // The text is stored unparsed, because the words it names are known only once main has read
    // the vocabulary. Main then applies the settings in the order given.
    cl.option("--threshold", "WORD=VALUE", "set one word's threshold (repeatable)", [&opt](std::string_view v) {
        opt.thresholds.emplace_back(v);
        opt.research = true;
    });
    cl.option("--scores", "FILE", "every window's template costs and word sums,\ntab-separated",
              research_option(opt.scores, opt));
    cl.option("--mlf", "FILE", "the detections as an HTK label file, in time order", research_option(opt.mlf, opt));
    cl.option("--textgrid", "FILE", "the detections as a Praat TextGrid, one tier per word",
              research_option(opt.textgrid, opt));
    cl.option("--reference", "FILE",
              "label file (MLF or single list) or TextGrid of where the\nwords are spoken; prints hits, misses, "
              "false alarms,\nprecision, recall and F1",
              research_option(opt.reference, opt));
    cl.option("--reference-tier", "NAME", "the tier of a reference TextGrid to score against\n(default: every interval tier)",
              research_option(opt.reference_tier, opt));
    // The value alone cannot show whether the option was used, as --tolerance 0.5 equals the
    // default. The setter refers to this local variable, which works because parse runs before the
    // function returns.
    bool tolerance_given = false;
    cl.number("--tolerance", "SECONDS",
              "a detection hits a reference interval widened by this\non both sides (default 0.5)", 0, 1e6,
              [&opt, &tolerance_given](double seconds) {
                  opt.tolerance = seconds;
                  opt.research = true;
                  tolerance_given = true;
              });
    cl.option("--sweep", "FILE",
              "200 thresholds per word against --reference,\ntab-separated; prints the best-F1 threshold "
              "of\neach word",
              research_option(opt.sweep, opt));
    cl.option("--sweep-vocabulary", "FILE",
              "the sweep's best thresholds as a vocabulary file, its\ntemplate paths relative to FILE's folder "
              "(needs\n--reference or --pool; --sweep may be left out)",
              research_option(opt.sweep_vocabulary, opt));
    cl.option("--evaluation", "FILE",
              "the evaluation of --reference as a tab-separated table,\nwith a TOTAL row",
              research_option(opt.evaluation, opt));
    cl.flag("--compete",
            "where detections of different words start less than\n0.4 s apart, keep only the one whose sum is "
            "lowest\nrelative to its threshold (the sweep too)",
            [&opt] {
                opt.compete = true;
                opt.research = true;
            });
    cl.integer("--spot-best-of", "K",
               "a word's window sum counts only its K lowest template\nscores (all of them by default)", 1, 1000000,
               [&opt](std::int64_t k) {
                   // The upper bound of 1000000 fits an int. As K starts at 1, an opt.spot_best_of
                   // of 0 reliably means not given, and the checks below test it that way.
                   opt.spot_best_of = int(k);
                   opt.research = true;
               });
    cl.option("--pool", "LIST",
              "with --sweep: sweep the sessions of LIST together, one\n\"SCORES REFERENCE\" a line (score files "
              "of earlier\nruns); reads no speech",
              research_option(opt.pool, opt));
    cl.flag("--quiet", "no detection summary on stderr", opt.quiet);
    // Stored without marking the run as research: --features is refused below when opt.research is
    // set, so going through research_option would make it refuse itself.
    cl.option("--features", "AUDIO",
              "write the cepstra of AUDIO as an HTK parameter file\n(korvid --features AUDIO OUT) and exit",
              opt.features);
    // These join the same parser, so they too must be registered before parse; gesture_usage
    // checks their combinations afterwards.
    add_gesture_options(cl, opt.gesture);
    cl.epilogue(
        "Evaluation counts precision as 1 without detections and recall as 1 without\n"
        "reference intervals. With --reference or --sweep the evaluation goes to\n"
        "standard output (standard error when an output is '-').\n"
        "exit status: 0 done, 1 an input or an output could not be used, 2 a bad\n"
        "command line");
    // Room for speech and result. The checks below narrow this for two modes: --features takes
    // exactly one positional, its output file, and --pool takes none.
    cl.positionals(2);
    // The test is for a status being present, not for its being nonzero: --help yields 0 and must
    // end the run here as well.
    if (const auto status = cl.parse(argc, argv)) return status;
    if (!opt.reference_tier.empty() && opt.reference.empty())
        return cl.usage_failure("--reference-tier needs --reference");
    const auto& args = cl.positional_args();
    const bool spotting_outputs = !opt.reference.empty() || !opt.sweep.empty() || !opt.scores.empty() ||
                                  opt.compete || opt.spot_best_of || !opt.pool.empty() || !opt.textgrid.empty() || !opt.evaluation.empty();
    // Runs before the pool and --features branches return, so what it refuses is refused in those
    // modes too.
    if (const auto status = gesture_usage(cl, opt.gesture, spotting_outputs, args.size())) return status;
    // Has to come before the pool branch, which returns at once and whose pool_usage does not look
    // at this option.
    if (opt.spot_best_of && !opt.pool.empty())
        return cl.usage_failure("--spot-best-of needs the speech: score files of --pool hold the sums already");
    // Returns whether or not the usage is valid. Falling through would refuse every pooled sweep,
    // since the next checks demand the --reference that pool_usage forbids.
    if (!opt.pool.empty()) return pool_usage(cl, opt, args.size());
    if (!opt.sweep.empty() && opt.reference.empty()) return cl.usage_failure("--sweep needs --reference");
    if (!opt.sweep_vocabulary.empty() && opt.reference.empty())
        return cl.usage_failure("--sweep-vocabulary needs --reference");
    if (!opt.evaluation.empty() && opt.reference.empty()) return cl.usage_failure("--evaluation needs --reference");
    // Only a warning, because an unused tolerance does not change the detections. A pooled sweep
    // has returned by now, so it gets no warning although it uses the tolerance without
    // --reference.
    if (tolerance_given && opt.reference.empty()) base::warn("--tolerance is used only with --reference");
    if (!opt.features.empty()) {
        if (args.size() != 1) return cl.usage_failure("--features needs one output file: korvid --features AUDIO OUT");
        // One flag covers every option whose setter marks research, so a new research option is
        // refused here without being listed.
        if (opt.research) return cl.usage_failure("--features writes the cepstra only; it takes no spotting options");
        // The single positional is the output here, so the function returns before it could be
        // taken for the speech.
        opt.features_out = args[0];
        return std::nullopt;
    }
    // A positional left out keeps the default from korvid_options: with one argument the result
    // still goes to the file named result.
    if (args.size() > 0) opt.speech = args[0];
    if (args.size() > 1) opt.result = args[1];
    return std::nullopt;
}

}  // namespace spotter
