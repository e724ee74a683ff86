#pragma once
// korvid's options for frames other than cepstra (gestures among them),
// trajectory normalisation, classification of given segments and template
// cutting, declared apart from the spotting options they join.
#include "base/command_line.h"
#include "labels/drop_set.h"
#include "spotter/classification.h"
#include "spotter/frame_input.h"
#include "spotter/trajectory_norm.h"

#include <optional>
#include <string>
#include <vector>

namespace spotter {

struct gesture_options {
    frame_options frames;
    trajectory_options trajectory;
    bool frame_period_given = false;
    std::string classify;  // FILE[:TIER] or an MLF: the segments to classify
    classification_options classification;
    bool classification_given = false;  // --best-of or --reject-margin
    std::string cut_to;    // --cut-templates DIR
    std::string cut_from;  // --segments FILE[:TIER] of the cutting
    std::string drop;      // labels the cutting leaves out
    bool given() const { return frames.given() || trajectory.given(); }
};

void add_gesture_options(base::CommandLine& cl, gesture_options& opt);

// Usage errors of combinations, after parsing; `spotting_outputs` says
// whether an option of spotting alone (--sweep, --scores, --compete, --pool,
// --reference, --textgrid, --evaluation) was given.
std::optional<int> gesture_usage(base::CommandLine& cl, const gesture_options& opt, bool spotting_outputs,
                                 std::size_t positionals);

}  // namespace spotter
