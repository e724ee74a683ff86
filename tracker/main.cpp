// lumeo: measures both hands in every frame of the listed videos, the left
// one by a skin search, the right one from the operator's click (or both by
// skin search, the operator only correcting), and writes their smoothed
// positions and velocities to one feature file per video.
#include "tracker/lumeo_options.h"
#include "tracker/lumeo_state.h"
#include "tracker/video_run.h"
#include "tracker/skin_samples.h"

#include "base/file_roles.h"
#include "base/messages.h"
#include "base/standard_streams.h"

#include <opencv2/core/utility.hpp>
#include <exception>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void report_skipped(const tracker::lumeo_state& state, std::size_t listed) {
    std::cerr << "lumeo: " << state.skipped.size() << " of " << listed
              << " listed videos were skipped, the others are done:\n";
    for (const tracker::skipped_video& video : state.skipped)
        std::cerr << "lumeo:   " << base::printable(video.video_name) << ": " << video.reason << "\n";
}

// The journal to replay and the one to record, when named.
void declare_journals(base::file_roles& files, const ui::operator_options& session) {
    if (!session.replay_file.empty()) base::add_input(files, "journal to replay", session.replay_file);
    if (!session.record_file.empty()) base::add_output(files, "journal", session.record_file);
}

// The samples come from --samples, or from the operator, who drags
// rectangles over the first frame of each listed video.
int make_skin_model(tracker::lumeo_options& opts) {
    std::vector<tracker::skin_sample> samples;
    base::file_roles files;
    if (!opts.samples_file.empty()) {
        samples = tracker::read_skin_samples(opts.samples_file);
        base::add_input(files, "samples file", opts.samples_file);
        for (const tracker::skin_sample& sample : samples) base::add_input(files, "video", sample.video);
        base::add_output(files, "skin model", opts.skin_model_out);
        base::refuse_overlaps(files);
    } else {
        if (opts.operator_options.replay_file.empty() && !ui::display_available())
            throw std::runtime_error("no display to select skin in; give --samples FILE or --replay FILE");
        const std::string folder = tracker::as_folder(opts.folder);
        const auto entries = tracker::read_video_list(folder + "list.txt");
        base::add_input(files, "video list", folder + "list.txt");
        for (const std::string& entry : entries) base::add_input(files, "video", folder + entry);
        declare_journals(files, opts.operator_options);
        base::add_output(files, "skin model", opts.skin_model_out);
        base::refuse_overlaps(files);
        ui::operator_options& session_options = opts.operator_options;
        session_options.mode = "make-skin-model";
        if (!opts.no_record && session_options.record_file.empty()) {
            session_options.journal_folder = folder;
            session_options.journal_prefix = "lumeo";
        }
        ui::operator_session session;
        ui::open_session(session, session_options);
        if (session.journal.is_open())
            std::cerr << "lumeo: journal of this session: " << session.journal.path().string() << std::endl;
        samples = tracker::select_skin_samples(session, folder, entries);
        ui::close_session(session);
    }
    const tracker::skin_model model = tracker::measure_skin_samples(samples);
    std::istringstream check(tracker::format_skin_model(model));
    try {
        tracker::read_skin_model(check, opts.skin_model_out);
    } catch (const base::file_error& e) {
        throw base::file_error(std::string(e.what()) + "; the samples" +
                               (opts.samples_file.empty() ? "" : " of " + opts.samples_file) +
                               " vary too little in colour to make a model");
    }
    tracker::write_skin_model(opts.skin_model_out, model);
    std::printf("%s: mean %.6f %.6f covariance %.6f %.6f %.6f %.6f\n", opts.skin_model_out.c_str(), model.mean[0],
                model.mean[1], model.covariance[0], model.covariance[1], model.covariance[2],
                model.covariance[3]);
    return base::exit_success;
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("lumeo");
    tracker::lumeo_options opts;
    if (const auto status = tracker::parse_lumeo_options(argc, argv, opts)) return *status;

    try {
        if (!opts.skin_model_out.empty()) return make_skin_model(opts);
        if (opts.operator_options.replay_file.empty() && !ui::display_available())
            throw std::runtime_error("no display for the window \"Test\"; use --replay FILE to run without one");

        // Decoding fills one core and tracking the other; OpenCV's own worker
        // threads would only compete with them for the same two.
        cv::setNumThreads(1);
        tracker::lumeo_state state;
        state.folder = tracker::as_folder(opts.folder);
        state.options = opts.tracking;
        state.model = tracker::read_skin_model(opts.skin_model_file);
        const std::string list = state.folder + "list.txt";
        const auto entries = tracker::read_video_list(list);
        base::file_roles files;
        base::add_input(files, "video list", list);
        base::add_input(files, "skin model", opts.skin_model_file);
        declare_journals(files, opts.operator_options);
        tracker::declare_list_files(files, state.folder, entries, opts.tracking.csv);
        base::refuse_overlaps(files);

        ui::operator_options& session_options = opts.operator_options;
        session_options.mode = opts.tracking.assist ? "assist" : "plain";
        const bool dated_journal = !opts.no_record && session_options.record_file.empty() && !entries.empty();
        if (dated_journal) {
            session_options.journal_folder = state.folder;
            session_options.journal_prefix = "lumeo";
        }
        ui::open_session(state.session, session_options);
        if (dated_journal)
            std::cerr << "lumeo: journal of this session: " << state.session.journal.path().string()
                      << " (replay it with --replay to resume)" << std::endl;

        for (const std::string& entry : entries) tracker::run_video(state, entry);
        ui::close_session(state.session);

        if (!state.skipped.empty()) {
            report_skipped(state, entries.size());
            return base::exit_failure;
        }
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "lumeo: " << e.what() << std::endl;
        return base::exit_failure;
    }
    return base::exit_success;
}
