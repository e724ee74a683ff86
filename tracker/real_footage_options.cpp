/*
 * Declares the command-line options for real footage, checks that they fit together and carries
 * them into the tracker's state. The three steps share one real_footage_options and run in that
 * order: parsing fills it, the usage check rejects an option given without the one it depends on,
 * and applying it opens the finder and loads the reference tracks. Applying does not repeat the
 * usage check.
 */
#include "tracker/real_footage_options.h"

namespace tracker {

void declare_real_footage_options(base::CommandLine& command_line, real_footage_options& options) {
    command_line.flag("--blobs",
                      "with --assist, find both hands among the skin blobs near\n"
                      "where their filters expect them, faces kept out (for\n"
                      "camera footage); frames in doubt are flagged",
                      options.blobs);
    command_line.non_empty("--face-cascade", "FILE",
                           "with --blobs, OpenCV's face cascade (default Debian's\n"
                           "haarcascade_frontalface_default.xml)",
                           options.face_cascade);
    command_line.non_empty("--reference-tracks", "FILE",
                           "with --assist, a simulated annotator clicks the hand\n"
                           "centres of FILE (frame,hand,x,y,score; video pixels)\n"
                           "wherever a proposal is --correct-beyond R pixels off",
                           options.reference_file);
    // The lower bound of 0 keeps -1 free to mean that the option was not given, and 0 itself is a
    // real choice: a proposal any distance off is then corrected.
    command_line.integer("--correct-beyond", "R",
                         "video pixels a proposal may be off before the simulated\n"
                         "annotator clicks (default 20)",
                         options.correct_beyond, 0, 1000000);
}

// Returns the first problem found, so with several only one is reported. The dependencies chain:
// --face-cascade needs --blobs, which in turn needs --assist.
std::optional<std::string> real_footage_usage_problem(const real_footage_options& options, bool assist) {
    if (options.blobs && !assist) return "--blobs needs --assist";
    if (!options.face_cascade.empty() && !options.blobs) return "--face-cascade needs --blobs";
    if (!options.reference_file.empty() && !assist) return "--reference-tracks needs --assist";
    // Tests for >= 0 rather than > 0, so that an explicit 0 without reference tracks is reported
    // as well.
    if (options.correct_beyond >= 0 && options.reference_file.empty()) return "--correct-beyond needs --reference-tracks";
    return std::nullopt;
}

void apply_real_footage_options(const real_footage_options& options, lumeo_state& state, base::file_roles& files) {
    state.options.blobs = options.blobs;
    if (options.blobs)
        open_hand_finder(state.finder, state.model,
                         options.face_cascade.empty() ? default_face_cascade() : options.face_cascade);
    // Without reference tracks the annotator's setup is left untouched, which leaves it inactive
    // by default.
    if (options.reference_file.empty()) return;
    state.annotator.tracks = read_reference_tracks(options.reference_file);
    // The default of 20 is filled in here, not in the options, so the usage check can still tell a
    // given 20 from none.
    state.annotator.beyond = options.correct_beyond >= 0 ? options.correct_beyond : 20;
    // Set after the tracks are read, so a file that fails to load does not leave the annotator
    // switched on.
    state.annotator.active = true;
    base::add_input(files, "reference tracks", options.reference_file);
}

}  // namespace tracker
