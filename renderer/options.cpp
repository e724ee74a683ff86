/*
 * Turns the command line into the options of a run. parse_options registers a handler per option,
 * lets the parser run them, and then checks what no single handler can see: which options need
 * each other, and which frame count applies when none was given. codec_for is called afterwards,
 * since its default depends on the final output name.
 */
#include "renderer/options.h"

#include "base/command_line.h"
#include "base/messages.h"  // program_name
#include "labels/drop_set.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

namespace renderer {

namespace {

constexpr const char* description =
    "Renders the result animation from the files in the working directory:\n"
    "  head_mov_time.dat   head movements (little-endian 32-bit start/end frames)\n"
    "  recout_short        recognition output (label file; label start times)\n"
    "  0.dat, 1.dat, ...   one hand trajectory per label\n"
    "and writes start_frames.txt there and frames of 360x288 at 25 fps to the\n"
    "video (8248 unless --frames says otherwise).\n"
    "With --labels and --features it builds these inputs from a recorded session\n"
    "instead: the gesture labels, lumeo's feature file of the video and, with\n"
    "--head, the head movements. Each label's trajectory is the hands' offsets\n"
    "from their rest positions (the median over the frames outside every label)\n"
    "over the label's frames; garbage and silence labels are not replayed. Such a\n"
    "run renders until one second after its last motion (--frames auto) unless\n"
    "--frames says otherwise.";

constexpr const char* epilogue =
    "The video, start_frames.txt and the saved inputs are replaced together, and\n"
    "only once the video has been read back and holds every frame; a failed run\n"
    "leaves every earlier file as it was.\n"
    "Exit status: 0 success, 1 an input, output or disk error, 2 a usage error.";

// Sets `given` for "auto" as well as for a number, so that parse_options can tell an explicit
// choice from the default. With "auto" the number in opts.frames is left as it was and is not
// used.
void set_frames(options& opts, std::string_view value, bool& given) {
    given = true;
    opts.frames_auto = value == "auto";
    // The upper bound passed is INT_MAX, so a value within the range fits the cast to int.
    if (!opts.frames_auto) opts.frames = static_cast<int>(base::integer_value("--frames", value, 1, INT_MAX, "'auto'"));
}

// What is wrong with the session options given, or nothing.
std::string session_problem(const options& opts) {
    // These two tests come first, so by the third either both files are named or neither is. With
    // --labels alone the answer is "--labels needs --features", even if --head was given too.
    if (!opts.labels.empty() && opts.features.empty()) return "--labels needs --features";
    if (opts.labels.empty() && !opts.features.empty()) return "--features needs --labels";
    if (!opts.session()) {
        if (opts.head) return "--head needs --labels and --features";
        if (opts.drop) return "--drop needs --labels and --features";
        if (!opts.save_inputs.empty()) return "--save-inputs needs --labels and --features";
    }
    // The empty string stands for no problem; parse_options tests for it.
    return "";
}

}  // namespace

// Returns the exit status when the program should end at once, or nothing when the run should go
// on. The handlers hold references to opts and to the local frames_given, so the parser must not
// be used after this function returns.
std::optional<int> parse_options(int argc, const char* const* argv, options& opts) {
    base::CommandLine cl(base::program_name(), "[options]", description);
    cl.non_empty("--output", "FILE",
                 "video file to write (default deneme2.avi in the working\n"
                 "directory); H.264 in an .mp4 file, Motion JPEG in others",
                 [&opts](std::string_view value) {
                     // A lone dash commonly means standard output, which already carries text
                     // here, so it is refused instead of being taken as a file name.
                     if (value == "-") throw base::usage_error("--output -: standard output carries the console lines");
                     opts.output = std::string(value);
                 });
    cl.option("--codec", "FOURCC", "four-character codec code (default avc1 for .mp4,\nMJPG for others)",
              [&opts](std::string_view value) {
                  // An empty value is refused here too, so an empty opts.codec can only mean that
                  // no codec was asked for.
                  if (value.size() != 4) throw base::option_error("--codec", "a four-character code such as MJPG", value);
                  opts.codec = std::string(value);
              });
    // Needed because opts.frames holds a number either way and cannot show whether the user chose
    // it.
    bool frames_given = false;
    cl.option("--frames", "N|auto",
              "render N frames instead of 8248; auto: until one second\n"
              "after the last head movement or replay ends (an hour at\n"
              "most), the default with --labels",
              [&opts, &frames_given](std::string_view value) { set_frames(opts, value, frames_given); });
    cl.flag("--captions", "write the time and the label being replayed into the\ntop-left corner of every frame",
            [&opts] { opts.captions = true; });
    cl.flag("--no-preview", "do not show the rest pose in the window \"Test\" nor\nwait for a key",
            [&opts] { opts.preview = false; });
    cl.non_empty("--labels", "FILE[:TIER]",
                 "gesture labels of a session: a label file, an MLF or a\n"
                 "TextGrid tier (by name); needs --features",
                 opts.labels);
    cl.non_empty("--features", "FILE", "lumeo's feature file of the session's video (eight\nnumbers per frame); needs --labels",
                 opts.features);
    cl.non_empty("--head", "FILE[:TIER]", "head movements of a session: the labelled intervals of\nthis tier",
                 [&opts](std::string_view value) { opts.head = std::string(value); });
    // opts.drop stays unset without this option. That lets session_problem refuse a --drop without
    // a session, and lets the caller fall back to the default set.
    cl.option("--drop", "LABEL[,LABEL...]",
              "labels of a session that are neither replayed nor head\n"
              "movements (default garbage,GARBAGE,silence,SILENCE)",
              [&opts](std::string_view value) { opts.drop = labels::parse_drop_list(value); });
    cl.non_empty("--save-inputs", "DIR",
                 "also write the inputs built from the session (recout_short,\n"
                 "head_mov_time.dat, 0.dat, ...) into DIR, from which plain\n"
                 "feltra renders the same video",
                 opts.save_inputs);
    cl.non_empty("--beside", "VIDEO",
                 "draw this video, scaled to the figure's height, to the\n"
                 "right of the figure, frame by frame; its last frame stays\n"
                 "once it ends",
                 opts.beside);
    cl.epilogue(epilogue);
    // Must come before the checks below, which read the values the handlers store.
    if (const auto status = cl.parse(argc, argv)) return status;
    // Checked after the whole line is parsed, so --labels and --features may come in either order.
    if (const std::string problem = session_problem(opts); !problem.empty()) return cl.usage_failure(problem);
    // A session is as long as its labels, not the classic 8248 frames.
    if (opts.session() && !frames_given) opts.frames_auto = true;
    return std::nullopt;
}

// An explicit --codec wins over the file name. Otherwise "clip.MP4" is lowered to ".mp4" and gives
// avc1, while "clip.avi" or a name without an extension gives MJPG.
std::string codec_for(const options& opts) {
    if (!opts.codec.empty()) return opts.codec;
    std::string extension = std::filesystem::path(opts.output).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp4" ? "avc1" : "MJPG";
}

}  // namespace renderer
