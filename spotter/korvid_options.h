#pragma once
// Command line of korvid.
#include "spotter/gesture_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spotter {

struct korvid_options {
    std::string speech = "speech.mfc";  // "-": standard input
    std::string result = "result";      // "-": standard output
    std::string template_dir;           // empty: the working directory
    unsigned threads = 0;               // 0: one per core
    std::uint64_t frame_period = 100000;  // 100 ns units a frame, for result times

    std::string vocabulary;               // empty: LEFT, RIGHT and STRAIGHT
    std::vector<std::string> thresholds;  // "WORD=VALUE", applied in order
    std::string scores;                   // outputs; empty: not written
    std::string mlf;
    std::string textgrid;
    std::string sweep;
    std::string sweep_vocabulary;  // the sweep's thresholds as a vocabulary file
    std::string reference;
    std::string reference_tier;  // the reference TextGrid's tier; empty: every interval tier
    std::string evaluation;  // the evaluation as a tab-separated table
    double tolerance = 0.5;  // seconds
    bool compete = false;    // detections of different words compete for a stretch of speech
    std::string pool;        // a list of sessions' score files and references, swept together
    int spot_best_of = 0;    // a word's window sum over its K lowest template scores; 0: all of them
    bool quiet = false;
    // --features AUDIO OUT: the front end's frames of AUDIO written to OUT,
    // and nothing else done.
    std::string features;
    std::string features_out;
    // Whether an option of the research tools was given: then a summary of
    // the detections ends the run (unless quiet).
    bool research = false;
    gesture_options gesture;  // other frames, trajectories, classification, template cutting
};

// Whether the run sweeps thresholds: --sweep or --sweep-vocabulary.
inline bool sweeps(const korvid_options& opt) { return !opt.sweep.empty() || !opt.sweep_vocabulary.empty(); }

// Fills `opt` from the command line. A value means the run ends here with
// that exit status: 0 after --help or --version, 2 after a usage error (the
// message is printed already).
std::optional<int> parse_korvid_options(int argc, const char* const* argv, korvid_options& opt);

}  // namespace spotter
