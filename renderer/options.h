#pragma once
#include <stdexcept>
#include <string>

namespace renderer {

struct options {
    std::string output = "deneme2.avi";
    std::string codec = "MJPG";
    bool preview = true;
    bool help = false;
};

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char* const usage_text;

// Throws usage_error on an unknown option or a missing value.
options parse_options(int argc, const char* const* argv);

}  // namespace renderer
