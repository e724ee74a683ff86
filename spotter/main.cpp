// korvid: keyword spotter. Reads the vocabulary (LEFT, RIGHT and STRAIGHT
// unless told otherwise), checks that no output can replace an input, loads
// the speech and the templates (audio on one frequency band), scores every
// window against every template, sums each word's scores, runs the word
// detectors (competing, if asked) and writes the result file, then the
// outputs asked for: scores, label files, evaluation and sweep. A pooled
// sweep reads score files of earlier runs instead of speech.
#include "base/command_line.h"
#include "base/failure.h"
#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_set.h"
#include "base/standard_streams.h"
#include "spotter/command_detector.h"
#include "spotter/competition.h"
#include "spotter/evaluation.h"
#include "spotter/feature_input.h"
#include "spotter/features_output.h"
#include "spotter/frame_input.h"
#include "spotter/gesture_runs.h"
#include "spotter/htk_file.h"
#include "spotter/korvid_options.h"
#include "spotter/label_output.h"
#include "spotter/long_runs.h"
#include "labels/annotation.h"
#include "spotter/pool.h"
#include "spotter/reference.h"
#include "spotter/result_file.h"
#include "spotter/sample_rates.h"
#include "spotter/scores_file.h"
#include "spotter/search_coverage.h"
#include "spotter/sweep.h"
#include "spotter/sweep_vocabulary.h"
#include "spotter/templates.h"
#include "spotter/vocabulary.h"
#include "spotter/window_scores.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

using namespace spotter;

void print_warnings(std::vector<std::string>& warnings) {
    for (const auto& w : warnings) base::warn(w);
    warnings.clear();
}

// Prints the warnings still held when the run ends by an exception, as the
// stack unwinds and so before the failure's own line.
struct pending_warnings_on_failure {
    std::vector<std::string>& warnings;
    ~pending_warnings_on_failure() {
        if (std::uncaught_exceptions() > 0) print_warnings(warnings);
    }
};

// Real front ends write unreliable sample periods, so the header only earns
// a warning when it disagrees with the period the times are counted in.
void check_frame_period(const feature_seq& speech, const korvid_options& opt, std::vector<std::string>& warnings) {
    if (std::uint64_t(std::int64_t(speech.samp_period)) == opt.frame_period) return;
    warnings.push_back(base::input_name(opt.speech) + ": sampPeriod in the header is " +
                       std::to_string(speech.samp_period) + ", but the result counts " +
                       std::to_string(opt.frame_period) +
                       " units of 100 ns a frame (--frame-period sets the frame shift)");
}

// Audio speech has a known frame shift, which the result times follow.
void use_audio_frame_period(const feature_seq& speech, korvid_options& opt, std::vector<std::string>& warnings) {
    const auto period = std::uint64_t(speech.samp_period);
    if (opt.frame_period != htk_standard_period && opt.frame_period != period)
        warnings.push_back("--frame-period " + std::to_string(opt.frame_period) + " is not used: " +
                           base::input_name(opt.speech) + " is audio, whose frames are " + std::to_string(period) +
                           " units of 100 ns apart");
    opt.frame_period = period;
}

// Text frames carry no period unless they are lumeo's (25 a second); the
// option decides otherwise.
void use_text_frame_period(const loaded_frames& frames, korvid_options& opt) {
    if (!opt.gesture.frame_period_given && frames.stated_period > 0) opt.frame_period = std::uint64_t(frames.stated_period);
}

void warn_dropped(const std::vector<detection>& dropped) {
    for (const detection& d : dropped)
        base::warn(std::string(d.word) + " still below its threshold when the windows ran out (best window at " +
                                 std::to_string(d.time) + "); no line written for it");
}

vocabulary read_vocabulary(const korvid_options& opt) {
    if (opt.vocabulary.empty()) return default_vocabulary(opt.template_dir);
    if (!opt.template_dir.empty())
        base::warn("--templates is not used with --vocabulary: template paths start at the vocabulary's folder");
    return read_vocabulary_file(opt.vocabulary);
}

// Every file the run reads and writes, so that no output replaces an input
// or another output; then each output against being speech itself.
void check_outputs(const korvid_options& opt, const vocabulary& vocab) {
    base::file_roles files;
    base::add_input(files, "speech file", opt.speech);
    for (const vocabulary_template& t : vocab.templates) base::add_input(files, "template", t.path);
    if (!opt.vocabulary.empty()) base::add_input(files, "vocabulary", opt.vocabulary);
    if (!opt.reference.empty()) base::add_input(files, "reference", opt.reference);
    if (!opt.gesture.classify.empty())
        base::add_input(files, "segments", labels::parse_tier_choice(opt.gesture.classify).file.string());
    base::add_output(files, "result file", opt.result);
    for (const auto& [role, path] : {std::pair{"score file", &opt.scores}, std::pair{"label file", &opt.mlf},
                                     std::pair{"TextGrid", &opt.textgrid}, std::pair{"sweep file", &opt.sweep},
                                     std::pair{"evaluation file", &opt.evaluation},
                                     std::pair{"vocabulary file", &opt.sweep_vocabulary}})
        if (!path->empty()) base::add_output(files, role, *path);
    base::refuse_overlaps(files);
    for (const base::declared_file& out : files.outputs)
        refuse_speech_as_output(out.role, out.path.string(), &out == &files.outputs.front());
}

// Tables go to standard output unless an output is written there.
std::FILE* report_stream(const korvid_options& opt) {
    for (const std::string* path :
         {&opt.result, &opt.scores, &opt.mlf, &opt.textgrid, &opt.sweep, &opt.evaluation, &opt.sweep_vocabulary})
        if (*path == "-") return stderr;
    return stdout;
}

// "korvid: 6 detections (LEFT 2, RIGHT 2, STRAIGHT 2) in 15.0 s of speech".
void print_summary(const std::vector<detection>& found, const vocabulary& vocab, double seconds) {
    std::vector<int> per_word(vocab.words.size());
    for (const detection& d : found) ++per_word[std::size_t(d.word_index)];
    std::string words;
    for (std::size_t w = 0; w < vocab.words.size(); ++w)
        words += (w ? ", " : "") + vocab.words[w].word + ' ' + std::to_string(per_word[w]);
    char length[48];
    std::snprintf(length, sizeof length, ") in %.1f s of speech\n", seconds);
    std::cerr << base::program_name() << ": " << found.size() << (found.size() == 1 ? " detection (" : " detections (") << words
              << length;
}

// The sweep table, and the best thresholds as vocabulary lines on `report`.
void write_sweep(const korvid_options& opt, const std::vector<sweep_session>& sessions, const vocabulary& vocab,
                 const std::string& swept_on, std::FILE* report, base::OutputSet& outputs) {
    const sweep_result sweep = sweep_thresholds(sessions, vocab, opt.tolerance * 1e7, opt.compete);
    const std::string about = "best thresholds by F1 (tolerance " + shortest_double(opt.tolerance) + " s" +
                              (opt.compete ? ", words competing" : "") + ")";
    if (!opt.sweep.empty()) outputs.add(opt.sweep, sweep_table(sweep.rows, vocab));
    if (!opt.sweep_vocabulary.empty())
        outputs.add(opt.sweep_vocabulary, sweep_vocabulary_text(sweep, vocab, opt.sweep_vocabulary,
                                                                base::program_name() + ": " + about + ", swept on " + swept_on));
    std::fputs((about + ":\n" + best_threshold_lines(sweep.best, vocab)).c_str(), report);
}

// --pool: the sessions' score files and references, swept together.
void pooled_sweep(const korvid_options& opt, const vocabulary& vocab) {
    const std::vector<pool_entry> entries = read_pool_list(opt.pool);
    base::file_roles files;
    base::add_input(files, "session list", opt.pool);
    if (!opt.vocabulary.empty()) base::add_input(files, "vocabulary", opt.vocabulary);
    for (const pool_entry& e : entries) {
        base::add_input(files, "score file", e.scores);
        base::add_input(files, "reference", e.reference);
    }
    if (!opt.sweep.empty()) base::add_output(files, "sweep file", opt.sweep);
    if (!opt.sweep_vocabulary.empty()) base::add_output(files, "vocabulary file", opt.sweep_vocabulary);
    base::refuse_overlaps(files);
    for (const base::declared_file& out : files.outputs) refuse_speech_as_output(out.role, out.path.string(), false);
    std::vector<std::string> warnings;
    const pooled_sessions pool = read_pool(opt.pool, entries, vocab, &warnings);
    print_warnings(warnings);
    std::FILE* report = report_stream(opt);
    base::OutputSet outputs;
    write_sweep(opt, pool.sessions, vocab, "the sessions of " + opt.pool, report, outputs);
    outputs.commit();
    if (std::fflush(report) != 0)
        throw base::system_error("cannot write", report == stdout ? "standard output" : "standard error", errno);
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("korvid");
    korvid_options opt;
    if (const auto status = parse_korvid_options(argc, argv, opt)) return *status;
    std::vector<std::string> warnings;
    return base::run_reporting_failures([&] {
        // Warnings gathered before a failure still go out, ahead of its message.
        const pending_warnings_on_failure pending{warnings};
        if (!opt.features.empty()) {
            write_features_file(opt.features, opt.features_out);
            return base::exit_success;
        }
        if (!opt.gesture.cut_to.empty()) {
            cut_session_templates(opt, warnings);
            print_warnings(warnings);
            return base::exit_success;
        }
        vocabulary vocab = read_vocabulary(opt);
        for (const std::string& setting : opt.thresholds) set_threshold(vocab, setting);
        if (!opt.pool.empty()) {
            pooled_sweep(opt, vocab);
            return base::exit_success;
        }
        const bool classify = !opt.gesture.classify.empty();
        if (!sweeps(opt) && !classify) require_thresholds(vocab);
        check_outputs(opt, vocab);
        // Nothing to work on at all: say what korvid looks for, before the speech's own error.
        const bool default_words = opt.vocabulary.empty();
        std::error_code no_answer;
        if (default_words && opt.speech != "-" && !std::filesystem::exists(opt.speech, no_answer) && !no_answer)
            refuse_absent_templates(opt.template_dir, opt.speech);
        const run_rates rates = probe_template_rates(vocab);
        loaded_frames frames = read_frames(opt.speech, opt.gesture.frames, &warnings, rates.band_top());
        const loaded_features& input = frames.features;
        if (frames.text) use_text_frame_period(frames, opt);
        else if (input.audio) use_audio_frame_period(input.seq, opt, warnings);
        else check_frame_period(input.seq, opt, warnings);
        const std::vector<labels::Segment> segments =
            classify ? read_segments(opt.gesture.classify, opt.speech) : std::vector<labels::Segment>{};
        normalise_trajectory(frames.features.seq, opt.gesture.trajectory, frame_spans(segments, opt.frame_period));
        const feature_seq& speech = input.seq;
        print_warnings(warnings);
        const auto reference = opt.reference.empty()
                                    ? std::vector<labels::Segment>{}
                                    : read_reference_file(opt.reference, {opt.reference_tier, opt.speech, &warnings});
        if (!opt.reference.empty())
            for (const std::string& word : words_absent_from(reference, vocab))
                base::warn(word + " never occurs in the reference " + opt.reference +
                                         " (labels are compared exactly, letter case included)");
        const double band_top = rates.with_speech(opt.speech, input, &warnings);
        if (default_words) refuse_absent_templates(opt.template_dir, opt.speech);
        const std::vector<feature_seq> templates = load_templates(vocab, &warnings, band_top, opt.gesture.frames);
        check_template_periods(vocab, templates, opt.frame_period, &warnings);
        print_warnings(warnings);
        if (classify) {
            std::FILE* report = report_stream(opt);
            classify_session(opt, vocab, speech, templates, segments, report, warnings);
            print_warnings(warnings);
            if (std::fflush(report) != 0)
                throw base::system_error("cannot write", report == stdout ? "standard output" : "standard error", errno);
            return base::exit_success;
        }
        const std::vector<int> template_frames = frame_counts(templates);
        warn_unsearched(speech.frames, template_frames, vocab, opt.frame_period, base::input_name(opt.speech));

        const unsigned threads = opt.threads ? opt.threads : std::thread::hardware_concurrency();
        // The matcher's early stop knows sums of every template only.
        const bool every_sum = !opt.scores.empty() || sweeps(opt) || opt.spot_best_of > 0;
        const window_scores scores = score_windows(speech, templates, threads, every_sum ? nullptr : &vocab);
        const word_sums sums = sum_words(scores, vocab, opt.spot_best_of);
        detections found = detect_words(sums, vocab, opt.frame_period);
        if (opt.compete) found.found = compete(found.found, vocab);
        const std::vector<int> longest = longest_template_per_word(vocab, template_frames);
        // A sweep tries thresholds of its own; the vocabulary's are often placeholders.
        if (!sweeps(opt)) {
            warnings = long_run_warnings(found.found, vocab, longest, opt.frame_period);
            print_warnings(warnings);
            warn_dropped(found.dropped);
        }
        // The specified run writes its lines as the runs end.
        if (opt.research) found.found = in_time_order(std::move(found.found));
        // Every output is complete before any is replaced.
        base::OutputSet outputs;
        write_result_file(outputs, opt.result, found.found);

        if (!opt.scores.empty())
            write_scores_file(outputs, opt.scores, scores, sums, vocab, template_frames,
                              {speech.frames, opt.frame_period});
        const std::vector<word_interval> intervals = detection_intervals(found.found, longest, opt.frame_period);
        if (!opt.mlf.empty()) outputs.add(opt.mlf, mlf_text(intervals, vocab, opt.speech));
        if (!opt.textgrid.empty())
            outputs.add(opt.textgrid, textgrid_text(intervals, vocab, std::uint64_t(speech.frames) * opt.frame_period));

        std::FILE* report = report_stream(opt);
        const auto by_word = reference_by_word(reference, vocab);
        if (!opt.reference.empty()) {
            const std::vector<word_counts> counts = evaluate(found.found, vocab, by_word, opt.tolerance * 1e7);
            std::fputs(evaluation_table(vocab, counts).c_str(), report);
            if (!opt.evaluation.empty()) outputs.add(opt.evaluation, evaluation_tsv(vocab, counts));
        }
        if (sweeps(opt)) {
            const std::vector<std::uint64_t> times = window_times(sums.windows, opt.frame_period);
            std::vector<std::uint64_t> longest_time;
            for (const int frames : longest) longest_time.push_back(std::uint64_t(frames) * opt.frame_period);
            write_sweep(opt, {{&sums, &times, &by_word, &longest_time}}, vocab, base::input_name(opt.speech), report,
                        outputs);
        }
        outputs.commit();
        if (std::fflush(report) != 0)
            throw base::system_error("cannot write", report == stdout ? "standard output" : "standard error", errno);
        if (opt.research && !opt.quiet)
            print_summary(found.found, vocab, double(speech.frames) * double(opt.frame_period) / 1e7);
        return base::exit_success;
    });
}
