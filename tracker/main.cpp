// lumeo: measures both hands in every frame of the listed videos, the left
// one by a skin search, the right one from the operator's click, and writes
// their smoothed positions and velocities to one feature file per video.
#include "lumeo_state.h"

#include "base/command_line.h"
#include "base/messages.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

struct options {
    std::string folder = "videos/";
    std::string skin_model_file = "statistics.bin";
    ui::operator_options operator_options;
    bool no_record = false;
};

const char* const description =
    "Plays every video named in DIR/list.txt in the window \"Test\" and writes\n"
    "DIR/<entry up to its first '.'>.txt with one line per tracked frame:\n"
    "left x, y, vx, vy and right x, y, vx, vy. A feature file is replaced only\n"
    "when its video's tracking has ended.";

const char* const epilogue =
    "Every click and key is journalled as it happens, by default to a new file\n"
    "DIR/lumeo-YYYYMMDD-HHMMSS.events whose name is printed at start. To resume an\n"
    "interrupted session, replay its journal: lumeo --replay DIR/lumeo-...events;\n"
    "the new journal then holds the whole session. A journal can be edited (one\n"
    "event a line, 'click X Y' or 'key CODE', '#' comments) and replayed.\n"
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

}  // namespace

int main(int argc, char** argv) {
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
    command_line.epilogue(epilogue);
    if (const auto status = command_line.parse(argc, argv)) return *status;
    if (opts.no_record && !opts.operator_options.record_file.empty())
        return command_line.usage_failure("--record and --no-record exclude each other");

    try {
        if (opts.operator_options.replay_file.empty() && !ui::display_available())
            throw std::runtime_error("no display for the window \"Test\"; use --replay FILE to run without one");

        tracker::lumeo_state state;
        state.folder = tracker::as_folder(opts.folder);
        state.model = tracker::read_skin_model(opts.skin_model_file);
        const std::string list = state.folder + "list.txt";
        const auto entries = tracker::read_video_list(list);
        tracker::check_feature_files(list, state.folder, entries);

        ui::operator_options& session_options = opts.operator_options;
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
