#include "renderer/options.h"

#include "renderer/video_file.h"  // fourcc_of

#include "base/command_line.h"
#include "base/numbers.h"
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
    "over the label's frames; garbage and silence labels are not replayed.";

constexpr const char* epilogue =
    "The video and start_frames.txt are replaced together, and only once the video\n"
    "has been read back and holds every frame; a failed run leaves both earlier\n"
    "files as they were.\n"
    "Exit status: 0 success, 1 an input, output or disk error, 2 a usage error.";

void set_frames(options& opts, std::string_view value) {
    if (value == "auto") {
        opts.frames_auto = true;
        return;
    }
    const std::optional<std::int64_t> frames = base::parse_integer(value);
    if (!frames || *frames < 1 || *frames > INT_MAX)
        throw base::usage_error("--frames takes 'auto' or a number of frames from 1 to " + std::to_string(INT_MAX) +
                                ", not '" + std::string(value) + "'");
    opts.frames = static_cast<int>(*frames);
    opts.frames_auto = false;
}

std::string non_empty(const char* option, std::string_view value) {
    if (value.empty()) throw base::usage_error(std::string(option) + " needs a file name");
    return std::string(value);
}

// What is wrong with the session options given, or nothing.
std::string session_problem(const options& opts) {
    if (!opts.labels.empty() && opts.features.empty()) return "--labels needs --features";
    if (opts.labels.empty() && !opts.features.empty()) return "--features needs --labels";
    if (!opts.session()) {
        if (opts.head) return "--head needs --labels and --features";
        if (opts.drop) return "--drop needs --labels and --features";
        if (!opts.save_inputs.empty()) return "--save-inputs needs --labels and --features";
    }
    return "";
}

}  // namespace

std::optional<int> parse_options(int argc, const char* const* argv, options& opts) {
    base::CommandLine cl("feltra", "[options]", description);
    cl.option("--output", "FILE",
              "video file to write (default deneme2.avi in the working\n"
              "directory); H.264 in an .mp4 file, Motion JPEG in others",
              [&opts](std::string_view value) {
                  if (value.empty()) throw base::usage_error("--output needs a file name");
                  if (value == "-") throw base::usage_error("--output -: standard output carries the console lines");
                  opts.output = std::string(value);
              });
    cl.option("--codec", "FOURCC", "four-character codec code (default avc1 for .mp4,\nMJPG for others)",
              [&opts](std::string_view value) {
                  fourcc_of(std::string(value));
                  opts.codec = std::string(value);
              });
    cl.option("--frames", "N|auto",
              "render N frames instead of 8248; auto: until one second\n"
              "after the last head movement or replay ends (an hour at\n"
              "most)",
              [&opts](std::string_view value) { set_frames(opts, value); });
    cl.flag("--captions", "write the time and the label being replayed into the\ntop-left corner of every frame",
            [&opts] { opts.captions = true; });
    cl.flag("--no-preview", "do not show the rest pose in the window \"Test\" nor\nwait for a key",
            [&opts] { opts.preview = false; });
    cl.option("--labels", "FILE[:TIER]",
              "gesture labels of a session: a label file, an MLF or a\n"
              "TextGrid tier (by name); needs --features",
              [&opts](std::string_view value) { opts.labels = non_empty("--labels", value); });
    cl.option("--features", "FILE", "lumeo's feature file of the session's video (eight\nnumbers per frame); needs --labels",
              [&opts](std::string_view value) { opts.features = non_empty("--features", value); });
    cl.option("--head", "FILE[:TIER]", "head movements of a session: the labelled intervals of\nthis tier",
              [&opts](std::string_view value) { opts.head = non_empty("--head", value); });
    cl.option("--drop", "LABEL[,LABEL...]",
              "labels of a session that are neither replayed nor head\n"
              "movements (default garbage,GARBAGE,silence,SILENCE)",
              [&opts](std::string_view value) { opts.drop = labels::parse_drop_list(value); });
    cl.option("--save-inputs", "DIR",
              "also write the inputs built from the session (recout_short,\n"
              "head_mov_time.dat, 0.dat, ...) into DIR, from which plain\n"
              "feltra renders the same video",
              [&opts](std::string_view value) { opts.save_inputs = non_empty("--save-inputs", value); });
    cl.option("--beside", "VIDEO",
              "draw this video, scaled to the figure's height, to the\n"
              "right of the figure, frame by frame; its last frame stays\n"
              "once it ends",
              [&opts](std::string_view value) { opts.beside = non_empty("--beside", value); });
    cl.epilogue(epilogue);
    if (const auto status = cl.parse(argc, argv)) return status;
    if (const std::string problem = session_problem(opts); !problem.empty()) return cl.usage_failure(problem);
    return std::nullopt;
}

std::string codec_for(const options& opts) {
    if (!opts.codec.empty()) return opts.codec;
    std::string extension = std::filesystem::path(opts.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp4" ? "avc1" : "MJPG";
}

}  // namespace renderer
