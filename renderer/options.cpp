#include "options.h"

#include <string_view>

namespace renderer {

const char* const usage_text =
    "usage: feltra [--output FILE] [--codec FOURCC] [--no-preview]\n"
    "\n"
    "Renders the result animation from the files in the working directory:\n"
    "  head_mov_time.dat   head movements (pairs of little-endian 32-bit start/end frames)\n"
    "  recout_short        recognition output (label file; label start times)\n"
    "  0.dat, 1.dat, ...   one hand trajectory per label\n"
    "and writes start_frames.txt there and 8248 frames of 360x288 at 25 fps to the video.\n"
    "\n"
    "  --output FILE   video file to write (default deneme2.avi in the working directory)\n"
    "  --codec FOURCC  four-character codec code (default MJPG)\n"
    "  --no-preview    do not show the rest pose in the window \"Test\" nor wait for a key\n"
    "  --help          print this text and exit\n";

options parse_options(int argc, const char* const* argv) {
    options opts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw usage_error(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") opts.help = true;
        else if (arg == "--no-preview") opts.preview = false;
        else if (arg == "--output") opts.output = value();
        else if (arg == "--codec") opts.codec = value();
        else throw usage_error("unknown argument \"" + std::string(arg) + "\"");
    }
    if (opts.output.empty()) throw usage_error("--output needs a file name");
    return opts;
}

}  // namespace renderer
