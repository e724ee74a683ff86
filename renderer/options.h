#pragma once
#include "renderer/animation.h"  // frame_count

#include <optional>
#include <string>

namespace renderer {

struct options {
    std::string output = "deneme2.avi";
    std::string codec;  // empty: chosen by the output's extension (codec_for)
    int frames = frame_count;
    bool frames_auto = false;  // --frames auto: see auto_frame_count
    bool captions = false;
    bool preview = true;
};

// Fills `opts` from the command line. A value means the program ends now
// with that status: after --help or --version, or a usage error, whose
// message has been printed.
std::optional<int> parse_options(int argc, const char* const* argv, options& opts);

// The codec asked for, or the one that suits the output: H.264 ("avc1") for
// an .mp4 file, Motion JPEG ("MJPG") for any other.
std::string codec_for(const options& opts);

}  // namespace renderer
