#pragma once
// Command line of korvid.
#include <stdexcept>
#include <string>

struct korvid_options {
    std::string speech = "speech.mfc";
    std::string result = "result";
    std::string template_dir;  // empty: the working directory
    unsigned threads = 0;      // 0: one per core
    bool help = false;
};

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

korvid_options parse_korvid_options(int argc, const char* const* argv);
const char* korvid_usage();
