/*
 * Declares lumeo's options, has the command line parser store their values in lumeo_options, and
 * then checks the combinations. The checks wait until parsing is over, so the order in which
 * options are typed makes no difference to them. A returned status tells main to end with it at
 * once; nullopt lets it go on and act on the filled fields.
 */
#include "tracker/lumeo_options.h"

#include "base/command_line.h"
#include "base/messages.h"

#include <cstdint>
#include <string_view>

namespace tracker {
namespace {

const char* const description =
    "Plays every video named in DIR/list.txt in the window \"Test\" and writes\n"
    "DIR/<entry up to its first '.'>.txt with one line per tracked frame:\n"
    "left x, y, vx, vy and right x, y, vx, vy. A feature file is replaced only\n"
    "when its video's tracking has ended.";

// Plain text for the help: the keys and journal lines it names are handled elsewhere, so a change
// there has to be repeated here by hand.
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

}  // namespace

std::optional<int> parse_lumeo_options(int argc, const char* const* argv, lumeo_options& opts) {
    // The default pace is also a valid argument, so the stored value cannot tell whether --pace
    // was typed; the warning below needs to know.
    bool pace_given = false;
    base::CommandLine command_line(base::program_name(), "[options]", description);
    // The defaults quoted in the help, such as videos/ and the pace of 200, are written out by
    // hand. The values in force are the initialisers in lumeo_options and tracking_options, and
    // both places have to change together.
    command_line.non_empty("--videos", "DIR", "folder of list.txt and the videos (default videos/)",
                           opts.folder);
    command_line.non_empty("--skin-model", "FILE", "skin model, six little-endian doubles\n(default statistics.bin)",
                           opts.skin_model_file);
    command_line.non_empty("--record", "FILE", "journal every click and key to FILE, which must\nnot exist yet, instead of the dated journal",
                           opts.operator_options.record_file);
    // Turns off only the dated journal that main would set up; a file given with --record has a
    // field of its own, so the two are compared after parsing.
    command_line.flag("--no-record", "keep no journal of the session", opts.no_record);
    // A replay file also lifts main's demand for a display at start.
    command_line.non_empty("--replay", "FILE",
                           "take clicks and keys from FILE ('click X Y', 'key CODE');\n"
                           "when it runs out, go on live in the window if there\n"
                           "is a display",
                           opts.operator_options.replay_file);
    // Besides the tracking, this picks the mode main gives the session, which a replayed journal's
    // mode line has to fit.
    command_line.flag("--assist", "measure both hands by skin search and play the frames;\nthe operator only corrects (keys below)",
                      opts.tracking.assist);
    // A callback stands in for a plain target because two things are stored: the value, and the
    // fact that it was given. The upper bound of 60000 also lets the 64-bit value fit an int.
    command_line.integer("--pace", "MS", "with --assist, how long each frame waits for input\n(default 200; 0: until a key)",
                         0, 60000, [&opts, &pace_given](std::int64_t ms) {
                             opts.tracking.pace_ms = static_cast<int>(ms);
                             pace_given = true;
                         });
    command_line.non_empty("--proposals", "FILE",
                           "with --assist, propose the hands from FILE: CSV rows\n"
                           "frame,hand,x,y,score, or a folder of OpenPose's\n"
                           "*_keypoints.json; {} in FILE stands for each entry's\n"
                           "name up to its first '.'",
                           opts.tracking.proposals);
    command_line.integer("--zoom", "N", "show the frames N times larger (default 1)", opts.operator_options.zoom, 1, 16);
    command_line.flag("--csv", "also write <name>.csv beside each feature file: frame,\ntime and both hands in video pixels and pixels per second",
                      opts.tracking.csv);
    // A path here makes main hand over to make_skin_model and return before its tracking set-up.
    command_line.non_empty("--make-skin-model", "OUT", "measure a skin model into OUT instead of tracking\n(from --samples FILE, or rectangles dragged over skin)",
                           opts.skin_model_out);
    command_line.non_empty("--samples", "FILE", "rectangles of skin for --make-skin-model",
                           opts.samples_file);
    declare_real_footage_options(command_line, opts.real_footage);
    command_line.epilogue(epilogue);
    if (const auto status = command_line.parse(argc, argv)) return status;
    if (opts.no_record && !opts.operator_options.record_file.empty())
        return command_line.usage_failure("--record and --no-record exclude each other");

    // Only a warning, as the run can still go on: --pace 500 alone tracks in the plain mode.
    if (pace_given && !opts.tracking.assist)
        base::warn("--pace has no effect without --assist: the plain mode waits for a key in every frame");
    // --make-skin-model measures instead of tracking, so proposals are refused with it even when
    // --assist is present.
    if (!opts.tracking.proposals.empty() && (!opts.tracking.assist || !opts.skin_model_out.empty()))
        return command_line.usage_failure("--proposals needs --assist");
    // Both fields start out empty, so text in one means its option was given.
    if (!opts.samples_file.empty() && opts.skin_model_out.empty())
        return command_line.usage_failure("--samples needs --make-skin-model OUT");
    // The rules for the real footage options are kept with their declaration; a returned problem
    // is the message to print.
    if (const auto problem = real_footage_usage_problem(opts.real_footage, opts.tracking.assist))
        return command_line.usage_failure(*problem);
    return std::nullopt;
}

}  // namespace tracker
