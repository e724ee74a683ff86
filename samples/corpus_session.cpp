// make_corpus_session VIDEO JOURNAL INDEX SECONDS: the video side of one
// session of the demo corpus. Writes VIDEO (two hands moving for SECONDS at 25
// frames a second, 480x360, on paths of their own for each INDEX) and JOURNAL,
// the events of a plain lumeo session that tracks it. With --skin-model FILE
// it also writes the skin model that matches the hands.
#include "samples/samples.h"

#include "base/command_line.h"
#include "base/numbers.h"
#include "base/output_file.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <string>

namespace {

namespace synthetic = tracker::synthetic;

// The hands move one pixel a frame so that a session of up to
// max_frames stays inside the frame and the hands never touch; the four
// paths cycle with the session's index (0 to 3 here).
constexpr int max_frames = 280;

synthetic::video_plan session_plan(int index, int frames) {
    synthetic::video_plan plan;
    plan.size = {480, 360};
    plan.frames = frames;
    plan.skin_noise = 12;
    switch (index) {
    case 0: plan.hands = {{{60, 280}, {1, 0}}, {{420, 80}, {-1, 0}}}; break;
    case 1: plan.hands = {{{60, 80}, {1, 1}}, {{420, 280}, {-1, -1}}}; break;
    case 2: plan.hands = {{{60, 180}, {1, 0}}, {{420, 60}, {-1, 1}}}; break;
    default: plan.hands = {{{80, 300}, {1, -1}}, {{400, 60}, {-1, 0}}}; break;
    }
    return plan;
}

}  // namespace

int main(int argc, char** argv) {
    std::string skin_model;
    base::CommandLine cl("make_corpus_session", "[--skin-model FILE] VIDEO JOURNAL INDEX SECONDS",
                         "Writes VIDEO and the lumeo JOURNAL that tracks it, one session of the demo\n"
                         "corpus: two hands moving for SECONDS (at most 11.2) on the paths of INDEX.");
    cl.option("--skin-model", "FILE", "also write the skin model of the hands to FILE", skin_model);
    cl.positionals(4);
    if (const auto status = cl.parse(argc, argv)) return *status;
    if (cl.positional_args().size() != 4) return cl.usage_failure("needs VIDEO, JOURNAL, INDEX and SECONDS");
    try {
        const std::string& video = cl.positional_args()[0];
        const std::string& journal = cl.positional_args()[1];
        const auto index = base::parse_integer(cl.positional_args()[2]);
        const auto seconds = base::parse_double(cl.positional_args()[3]);
        const long frames = seconds ? std::lround(*seconds * 25) : 0;
        if (!index || *index < 0 || frames < 2 || frames > max_frames)
            return cl.usage_failure("INDEX must be a whole number from 0 and SECONDS a number from 0.08 to 11.2");
        const synthetic::video_plan plan = session_plan(static_cast<int>(*index % 4), static_cast<int>(frames));
        synthetic::write_video(video, plan);
        base::write_file(journal, plain_tracker_events(plan));
        if (!skin_model.empty()) synthetic::write_skin_model(skin_model);
    } catch (const std::exception& e) {
        std::cerr << "make_corpus_session: " << e.what() << '\n';
        return base::exit_failure;
    }
    return base::exit_success;
}
