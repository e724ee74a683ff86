#pragma once
#include <optional>
#include <string>

namespace renderer {

struct options {
    std::string output = "deneme2.avi";
    std::string codec = "MJPG";
    bool preview = true;
};

// Fills `opts` from the command line. A value means the program ends now
// with that status: after --help or --version, or a usage error, whose
// message has been printed.
std::optional<int> parse_options(int argc, const char* const* argv, options& opts);

}  // namespace renderer
