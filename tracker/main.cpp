// lumeo: measures both hands in every frame of the listed videos, the left
// one by a skin search, the right one from the operator's click (or both by
// skin search, the operator only correcting), and writes their smoothed
// positions and velocities to one feature file per video.
#include "tracker/lumeo_options.h"
#include "tracker/lumeo_state.h"
#include "tracker/list_proposals.h"
#include "tracker/skin_model_maker.h"
#include "tracker/video_list.h"
#include "tracker/video_run.h"

#include "base/failure.h"
#include "base/file_roles.h"
#include "base/messages.h"
#include "base/standard_streams.h"

#include <opencv2/core/utility.hpp>
#include <iostream>
#include <string>

namespace {

void report_skipped(const tracker::lumeo_state& state, std::size_t listed) {
    const std::string& lumeo = base::program_name();
    std::cerr << lumeo << ": " << state.skipped.size() << " of " << listed
              << " listed videos were skipped, the others are done:\n";
    for (const tracker::skipped_video& video : state.skipped)
        std::cerr << lumeo << ":   " << base::printable(video.video_name) << ": " << video.reason << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("lumeo");
    tracker::lumeo_options opts;
    if (const auto status = tracker::parse_lumeo_options(argc, argv, opts)) return *status;
    return base::run_reporting_failures([&] {
        if (!opts.skin_model_out.empty()) {
            tracker::make_skin_model(opts);
            return base::exit_success;
        }
        // The simulated annotator gives every event itself.
        if (opts.operator_options.replay_file.empty() && opts.real_footage.reference_file.empty() &&
            !ui::display_available())
            throw base::file_error("no display for the window \"Test\"; use --replay FILE to run without one");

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
        ui::declare_session_files(files, opts.operator_options);
        tracker::declare_list_files(files, state.folder, entries, opts.tracking.csv);
        tracker::read_list_proposals(state, files, entries);
        tracker::apply_real_footage_options(opts.real_footage, state, files);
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
            std::cerr << base::program_name() << ": journal of this session: " << state.session.journal.path().string()
                      << " (replay it with --replay to resume)" << std::endl;

        for (const std::string& entry : entries) tracker::run_video(state, entry);
        ui::close_session(state.session);

        if (!state.skipped.empty()) {
            report_skipped(state, entries.size());
            return base::exit_failure;
        }
        return base::exit_success;
    });
}
