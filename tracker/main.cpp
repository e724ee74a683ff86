// lumeo: measures both hands in every frame of the listed videos, the left
// one by a skin search, the right one from the operator's click (or both by
// skin search, the operator only correcting), and writes their smoothed
// positions and velocities to one feature file per video.
#include "tracker/lumeo_state.h"
#include "tracker/real_footage_options.h"
#include "tracker/video_run.h"
#include "tracker/skin_samples.h"

#include "base/command_line.h"
#include "base/file_roles.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/standard_streams.h"

#include <opencv2/core/utility.hpp>
#include <exception>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct options {
    std::string folder = "videos/";
    std::string skin_model_file = "statistics.bin";
    ui::operator_options operator_options;
    tracker::tracking_options tracking;
    bool no_record = false;
    bool pace_given = false;
    std::string skin_model_out;  // --make-skin-model
    std::string samples_file;
    tracker::real_footage_options real_footage;
};

const char* const description =
    "Plays every video named in DIR/list.txt in the window \"Test\" and writes\n"
    "DIR/<entry up to its first '.'>.txt with one line per tracked frame:\n"
    "left x, y, vx, vy and right x, y, vx, vy. A feature file is replaced only\n"
    "when its video's tracking has ended.";

const char* const epilogue =
    "Keys, plain mode (the default), in every tracked frame: click the right hand,\n"
    "then any key takes the click (a key alone takes the last click again);\n"
    "Backspace takes back the frame before and shows it again.\n"
    "Keys, --assist: both hands are found by skin search and the frames play by\n"
    "themselves, one every --pace MS; a left click sets the right hand, a right\n"
    "click the left hand, and the frame then waits for a key; space pauses and\n"
    "plays (while paused any other key steps one frame); Backspace takes back\n"
    "the frame before. With --pace 0 every frame waits: any key accepts it.\n"
    "First frame, both modes: any key after the skin mask; space keeps the\n"
    "proposal, any other key asks for two clicks (left hand, then right hand,\n"
    "a key after each). After the last frame any key goes on.\n"
    "\n"
    "--make-skin-model OUT measures a skin model instead of tracking: OUT receives\n"
    "the chroma mean and covariance of rectangles of skin. With --samples FILE\n"
    "they are listed there, 'VIDEO FRAME X Y W H' a line (VIDEO relative to\n"
    "FILE's folder, FRAME from 0, pixels of the half-size image the tracker\n"
    "shows); without it the first frame of each video of DIR/list.txt is shown\n"
    "and the operator drags rectangles over skin (space or enter ends one, Esc\n"
    "ends the video), journalled as 'rect X Y W H' lines.\n"
    "\n"
    "Every click and key is journalled as it happens, by default to a new file\n"
    "DIR/lumeo-YYYYMMDD-HHMMSS.events whose name is printed at start. To resume an\n"
    "interrupted session, replay its journal: lumeo --replay DIR/lumeo-...events;\n"
    "the new journal then holds the whole session. A journal can be edited (one\n"
    "event a line, 'click X Y', 'rclick X Y' or 'key CODE', '#' comments; a\n"
    "timed wait that ended without a key is 'key -1') and replayed. Its lines\n"
    "'# mode plain' (or assist) and '# video ENTRY' must fit the replaying run:\n"
    "the same mode, the same entry where each video's events begin.\n"
    "\n"
    "Exit status: 0 when every listed video was tracked; 1 on an error or when a\n"
    "listed video was skipped; 2 on a bad command line.";

// A setter that refuses an empty value, which would name no file.
base::CommandLine::Setter non_empty(std::string name, std::string& target) {
    return [name, &target](std::string_view value) {
        if (value.empty()) throw base::usage_error("option '" + name + "' needs a value");
        target = std::string(value);
    };
}

void report_skipped(const tracker::lumeo_state& state, std::size_t listed) {
    std::cerr << "lumeo: " << state.skipped.size() << " of " << listed
              << " listed videos were skipped, the others are done:\n";
    for (const tracker::skipped_video& video : state.skipped)
        std::cerr << "lumeo:   " << base::printable(video.video_name) << ": " << video.reason << "\n";
}

// A whole number in [least, most] for an option.
base::CommandLine::Setter whole_number(std::string name, int least, int most, int& target) {
    return [name, least, most, &target](std::string_view value) {
        const auto number = base::parse_integer(value);
        if (!number || *number < least || *number > most)
            throw base::usage_error("option '" + name + "' needs a whole number from " + std::to_string(least) +
                                    " to " + std::to_string(most) + ", not '" + base::printable(value) + "'");
        target = static_cast<int>(*number);
    };
}

// The journal to replay and the one to record, when named.
void declare_journals(base::file_roles& files, const ui::operator_options& session) {
    if (!session.replay_file.empty()) base::add_input(files, "journal to replay", session.replay_file);
    if (!session.record_file.empty()) base::add_output(files, "journal", session.record_file);
}

// The samples come from --samples, or from the operator, who drags
// rectangles over the first frame of each listed video.
int make_skin_model(options& opts) {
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
    options opts;
    base::CommandLine command_line("lumeo", "[options]", description);
    command_line.option("--videos", "DIR", "folder of list.txt and the videos (default videos/)",
                        non_empty("--videos", opts.folder));
    command_line.option("--skin-model", "FILE", "skin model, six little-endian doubles\n(default statistics.bin)",
                        non_empty("--skin-model", opts.skin_model_file));
    command_line.option("--record", "FILE", "journal every click and key to FILE, which must\nnot exist yet, instead of the dated journal",
                        non_empty("--record", opts.operator_options.record_file));
    command_line.flag("--no-record", "keep no journal of the session", opts.no_record);
    command_line.option("--replay", "FILE",
                        "take clicks and keys from FILE ('click X Y', 'key CODE');\n"
                        "when it runs out, go on live in the window if there\n"
                        "is a display",
                        non_empty("--replay", opts.operator_options.replay_file));
    command_line.flag("--assist", "measure both hands by skin search and play the frames;\nthe operator only corrects (keys below)",
                      opts.tracking.assist);
    command_line.option("--pace", "MS", "with --assist, how long each frame waits for input\n(default 200; 0: until a key)",
                        [&opts, set = whole_number("--pace", 0, 60000, opts.tracking.pace_ms)](std::string_view value) {
                            set(value);
                            opts.pace_given = true;
                        });
    command_line.option("--zoom", "N", "show the frames N times larger (default 1)",
                        whole_number("--zoom", 1, 16, opts.operator_options.zoom));
    command_line.flag("--csv", "also write <name>.csv beside each feature file: frame,\ntime and both hands in video pixels and pixels per second",
                      opts.tracking.csv);
    command_line.option("--make-skin-model", "OUT", "measure a skin model into OUT instead of tracking\n(from --samples FILE, or rectangles dragged over skin)",
                        non_empty("--make-skin-model", opts.skin_model_out));
    command_line.option("--samples", "FILE", "rectangles of skin for --make-skin-model",
                        non_empty("--samples", opts.samples_file));
    tracker::declare_real_footage_options(command_line, opts.real_footage);
    command_line.epilogue(epilogue);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    if (opts.no_record && !opts.operator_options.record_file.empty())
        return command_line.usage_failure("--record and --no-record exclude each other");

    if (const auto problem = tracker::real_footage_usage_problem(opts.real_footage, opts.tracking.assist))
        return command_line.usage_failure(*problem);
    if (opts.pace_given && !opts.tracking.assist)
        base::warn("lumeo", "--pace has no effect without --assist: the plain mode waits for a key in every frame");
    if (!opts.samples_file.empty() && opts.skin_model_out.empty())
        return command_line.usage_failure("--samples needs --make-skin-model OUT");

    try {
        if (!opts.skin_model_out.empty()) return make_skin_model(opts);
        // The simulated annotator gives every event itself.
        if (opts.operator_options.replay_file.empty() && opts.real_footage.reference_file.empty() &&
            !ui::display_available())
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
        tracker::apply_real_footage_options(opts.real_footage, state, files);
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
