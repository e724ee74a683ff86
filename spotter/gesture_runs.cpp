/*
 * Carries out the two runs that start from labelled segments: one cuts templates out of a
 * recording, the other assigns vocabulary words to segments already given. Both take their
 * segments through read_session, which names the responsible option for the tier message. Cutting
 * goes from features to normalised trajectory to templates, while classifying receives its speech
 * and templates ready from the caller. Each run gathers its files in a base::OutputSet and commits
 * them together at the end.
 */
#include "spotter/gesture_runs.h"

#include "spotter/label_output.h"
#include "spotter/result_file.h"
#include "spotter/template_cutting.h"

#include "base/file_roles.h"
#include "base/input_file.h"
#include "base/messages.h"
#include "base/output_file.h"
#include "base/output_set.h"
#include "labels/annotation.h"

#include <cerrno>
#include <cmath>
#include <filesystem>

namespace spotter {

namespace {

// With no tier named, every tier of a TextGrid; of an MLF, the speech file's list.
std::vector<labels::Segment> read_session(const labels::TierChoice& choice, const std::string& speech,
                                          const std::string& option) {
    return labels::read_annotation(choice,
                                   {.meeting = false, .every_tier_else = option + " FILE:TIER", .speech = speech});
}

}  // namespace

// Filters by the default drop set alone; a drop list of the user's applies to the cutting run.
// Labels may be moved out because `all` is discarded here.
std::vector<labels::Segment> read_segments(const std::string& argument, const std::string& speech) {
    std::vector<labels::Segment> all = read_session(labels::parse_tier_choice(argument), speech, "--classify");
    std::vector<labels::Segment> kept;
    for (labels::Segment& s : all)
        if (!labels::default_drop_set().contains(s.label)) kept.push_back(std::move(s));
    return kept;
}

std::vector<labels::FrameSpan> frame_spans(const std::vector<labels::Segment>& segments, std::uint64_t frame_period) {
    std::vector<labels::FrameSpan> spans;
    // Dividing as double keeps the fraction for llround to round to the nearest frame: at period
    // 100000 a start of 1260000 gives 12.6 and so frame 13. Segments that share a boundary time
    // also share the boundary frame. The period must not be 0.
    for (const labels::Segment& s : segments)
        spans.push_back({std::llround(s.start / double(frame_period)), std::llround(s.end / double(frame_period))});
    return spans;
}

void cut_session_templates(const korvid_options& opt, std::vector<std::string>& warnings) {
    const gesture_options& g = opt.gesture;
    loaded_frames input = read_frames(opt.speech, g.frames, &warnings);
    std::uint64_t period = opt.frame_period;
    // A period stated by the input replaces the default, but never one the user gave; 0 or less
    // counts as not stated.
    if (!g.frame_period_given && input.stated_period > 0) period = std::uint64_t(input.stated_period);
    const labels::TierChoice choice = labels::parse_tier_choice(g.cut_from);
    const std::vector<labels::Segment> segments = read_session(choice, opt.speech, "--segments");
    const labels::DropSet drop = g.drop.empty() ? labels::default_drop_set() : labels::parse_drop_list(g.drop);
    // These copies serve the normalisation, which must not see the spans of dropped labels.
    // cut_templates below takes the full list and the drop set instead, so `segments` stays whole.
    std::vector<labels::Segment> kept;
    for (const labels::Segment& s : segments)
        if (!drop.contains(s.label)) kept.push_back(s);
    // Works on the sequence in place and has to precede the cutting, so that the templates hold
    // normalised values.
    normalise_trajectory(input.features.seq, g.trajectory, frame_spans(kept, period));
    // Without a choice of columns the width counts, up to twelve: 39 values give 12 columns, 3
    // give 3.
    const int columns = g.frames.columns.empty() ? std::min(input.width, coefs_per_frame) : int(g.frames.columns.size());
    const cut_result cut = cut_templates(input.features.seq, columns, period, segments, drop, labels::describe(choice));
    // Passed on before the throw below, so the notes reach the caller even when nothing could be
    // cut.
    for (const std::string& note : cut.notes) warnings.push_back(labels::describe(choice) + ": " + note);
    if (cut.templates.empty())
        throw base::file_error(labels::describe(choice) + ": no labelled interval to cut a template from");
    const std::filesystem::path dir(g.cut_to);
    // No template may replace the features, the annotation or another output.
    base::file_roles files;
    base::add_input(files, "feature file", opt.speech);
    base::add_input(files, "annotation", choice.file);
    for (const cut_template& t : cut.templates) base::add_output(files, "template", dir / t.file);
    base::add_output(files, "vocabulary", dir / "vocabulary.txt");
    // Comes before the folder is made, so a run refused here or for an empty cut leaves the disk
    // as it was.
    base::refuse_overlaps(files);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw base::system_error("cannot make the folder", dir, error.value());
    base::OutputSet outputs;  // every template and the vocabulary, or none of them
    for (const cut_template& t : cut.templates) outputs.add(dir / t.file, t.bytes);
    outputs.add(dir / "vocabulary.txt", cut.vocabulary);
    outputs.commit();
}

void classify_session(const korvid_options& opt, const vocabulary& vocab, const feature_seq& speech,
                      const std::vector<feature_seq>& templates, const std::vector<labels::Segment>& segments,
                      std::FILE* report, std::vector<std::string>& warnings) {
    const std::vector<classified_segment> classified =
        classify_segments(speech, templates, vocab, segments, opt.frame_period, opt.gesture.classification);
    std::vector<detection> lines;
    std::vector<word_interval> intervals;
    for (const classified_segment& c : classified) {
        // A negative word means none was assigned. A note beginning with "rejected" is an ordinary
        // outcome and raises no warning; other notes do. Either way the segment stays in
        // `classified` for the report.
        if (c.word < 0) {
            if (!c.note.empty() && c.note.rfind("rejected", 0) != 0)
                warnings.push_back(opt.gesture.classify + ": segment \"" + base::printable(c.label) + "\" at " +
                                   std::to_string(c.start) + ": " + c.note + "; not classified");
            continue;
        }
        detection d;
        d.time = c.start;
        d.word = vocab.words[std::size_t(c.word)].word;
        d.word_index = c.word;
        d.sum = c.cost;
        lines.push_back(d);
        // Same order as `lines`, but with the end time, which the MLF needs and a detection's
        // single time lacks.
        intervals.push_back({c.start, c.end, c.word, c.cost});
    }
    base::OutputSet outputs;  // the result and the MLF replaced together
    write_result_file(outputs, opt.result, lines);
    if (!opt.mlf.empty()) outputs.add(opt.mlf, mlf_text(intervals, vocab, opt.speech));
    outputs.commit();
    // Printed after the commit, so an exception while writing leaves no report of results that
    // were not stored.
    std::fputs(classification_report(classified, vocab).c_str(), report);
}

}  // namespace spotter
