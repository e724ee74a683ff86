#include "options.h"

#include "video_file.h"  // fourcc_of

#include "base/command_line.h"

namespace renderer {

namespace {

constexpr const char* description =
    "Renders the result animation from the files in the working directory:\n"
    "  head_mov_time.dat   head movements (pairs of little-endian 32-bit start/end frames)\n"
    "  recout_short        recognition output (label file; label start times)\n"
    "  0.dat, 1.dat, ...   one hand trajectory per label\n"
    "and writes start_frames.txt there and 8248 frames of 360x288 at 25 fps to the video.";

constexpr const char* epilogue =
    "The video and start_frames.txt are replaced together, and only once the video has been\n"
    "read back and holds every frame; a failed run leaves both earlier files as they were.\n"
    "Exit status: 0 success, 1 an input, output or disk error, 2 a usage error.";

}  // namespace

std::optional<int> parse_options(int argc, const char* const* argv, options& opts) {
    base::CommandLine cl("feltra", "[options]", description);
    cl.option("--output", "FILE", "video file to write (default deneme2.avi in the working directory)",
              [&opts](std::string_view value) {
                  if (value.empty()) throw base::usage_error("--output needs a file name");
                  if (value == "-") throw base::usage_error("--output -: standard output carries the console lines");
                  opts.output = std::string(value);
              });
    cl.option("--codec", "FOURCC", "four-character codec code (default MJPG)", [&opts](std::string_view value) {
        fourcc_of(std::string(value));
        opts.codec = std::string(value);
    });
    cl.flag("--no-preview", "do not show the rest pose in the window \"Test\" nor wait for a key",
            [&opts] { opts.preview = false; });
    cl.epilogue(epilogue);
    return cl.parse(argc, argv);
}

}  // namespace renderer
