/*
 * Declares the options for frame columns, trajectories, classification and template cutting, and
 * checks which of them may be combined. add_gesture_options ties each option to a field of the
 * caller's gesture_options by reference, so that object must live until parsing is over.
 * gesture_usage then reads the filled fields: it returns usage_failure's value for a refused
 * combination and nullopt otherwise.
 */
#include "spotter/gesture_options.h"

namespace spotter {

void add_gesture_options(base::CommandLine& cl, gesture_options& opt) {
    cl.option("--columns", "LIST",
              "the values of each frame to match, 1-based: \"1-2\",\n\"1,2,5,6\" (at most 12; default the first "
              "12)",
              [&opt](std::string_view v) { opt.frames.columns = parse_columns(v); });
    // The period follows from the rate: 10,000,000 units of 100 ns a second / 25 frames = 400000.
    cl.flag("--lumeo",
            "text frames are lumeo's feature files: 8 numbers a line,\n25 frames a second (--frame-period "
            "400000)",
            opt.frames.lumeo);
    cl.flag("--rest", "trajectories relative to the session's rest position\n(the median outside labelled "
                      "segments)",
            opt.trajectory.rest);
    cl.flag("--spread", "trajectories divided by the session's spread around\nits rest position",
            opt.trajectory.spread);
    cl.integer("--velocities", "N", "match each value's change per frame over N frames\non either side",
               opt.trajectory.velocity_span, 1, 1000);
    cl.number("--directions", "C",
              "velocities divided by their length plus C times the\nsession's median length (C from 0 to 100)",
              opt.trajectory.direction_softness, 0, 100);
    cl.option("--classify", "SEGMENTS",
              "assign each segment of SEGMENTS (TextGrid FILE:TIER, label\nfile or MLF) the best-matching word "
              "instead of\nspotting; prints accuracy and a confusion table",
              opt.classify);
    // A callback rather than a plain field, because "--best-of 1" equals the default: only
    // classification_given shows that the option was used. The upper limit keeps the conversion to
    // int exact.
    cl.integer("--best-of", "K", "with --classify: a word's cost is the mean of its K\nbest template costs "
                                 "(default 1)",
               1, 1000000, [&opt](std::int64_t k) {
                   opt.classification.best_of = int(k);
                   opt.classification_given = true;
               });
    // With M = 0.1 and a best cost of 20, a runner-up at 21 means no word, since 21 is below 22.
    cl.number("--reject-margin", "M",
              "with --classify: no word when the runner-up costs less\nthan (1 + M) times the best (default 0)", 0, 1e6,
              [&opt](double m) {
                  opt.classification.margin = m;
                  opt.classification_given = true;
              });
    cl.option("--cut-templates", "DIR",
              "write one template per interval of --segments cut from\nthe features (korvid --cut-templates DIR "
              "--segments\nFILE[:TIER] FEATURES) and DIR/vocabulary.txt naming\nthem, then exit",
              opt.cut_to);
    cl.option("--segments", "FILE[:TIER]", "the annotation that --cut-templates cuts", opt.cut_from);
    cl.option("--drop", "LIST", "labels --cut-templates leaves out, separated by commas\n(default garbage, "
                                "GARBAGE, silence, SILENCE)",
              [&opt](std::string_view v) {
                  // The parsed list is discarded and the raw text kept, so users of opt.drop have
                  // to parse it again.
                  labels::parse_drop_list(v);
                  opt.drop = std::string(v);
              });
}

std::optional<int> gesture_usage(base::CommandLine& cl, const gesture_options& opt, bool spotting_outputs,
                                 std::size_t positionals) {
    // Cutting is settled first and returns in every case, so the checks after this block can take
    // it that --cut-templates was not given.
    if (!opt.cut_to.empty()) {
        if (opt.cut_from.empty()) return cl.usage_failure("--cut-templates needs --segments");
        if (positionals != 1)
            return cl.usage_failure("--cut-templates needs one feature file: korvid --cut-templates DIR --segments "
                                    "FILE[:TIER] FEATURES");
        if (spotting_outputs || !opt.classify.empty())
            return cl.usage_failure("--cut-templates writes templates only; it takes no spotting or --classify options");
        return std::nullopt;
    }
    // An empty string means the option was not given, here as for the other text options.
    if (!opt.cut_from.empty()) return cl.usage_failure("--segments needs --cut-templates");
    if (!opt.drop.empty()) return cl.usage_failure("--drop needs --cut-templates");
    if (opt.classification_given && opt.classify.empty())
        return cl.usage_failure("--best-of and --reject-margin need --classify");
    // The caller works out spotting_outputs; an option added to that group must be counted there
    // and named in this message.
    if (!opt.classify.empty() && spotting_outputs)
        return cl.usage_failure("--classify takes its truth from the segments: no --reference, --sweep, --scores, "
                                "--compete, --pool, --textgrid or --evaluation");
    return std::nullopt;
}

}  // namespace spotter
