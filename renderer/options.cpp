#include "renderer/options.h"

#include "renderer/video_file.h"  // fourcc_of

#include "base/command_line.h"
#include "base/numbers.h"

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
    "video (8248 unless --frames says otherwise).";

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
              "after the last head movement or replay ends",
              [&opts](std::string_view value) { set_frames(opts, value); });
    cl.flag("--captions", "write the time and the label being replayed into the\ntop-left corner of every frame",
            [&opts] { opts.captions = true; });
    cl.flag("--no-preview", "do not show the rest pose in the window \"Test\" nor\nwait for a key",
            [&opts] { opts.preview = false; });
    cl.epilogue(epilogue);
    return cl.parse(argc, argv);
}

std::string codec_for(const options& opts) {
    if (!opts.codec.empty()) return opts.codec;
    std::string extension = std::filesystem::path(opts.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp4" ? "avc1" : "MJPG";
}

}  // namespace renderer
