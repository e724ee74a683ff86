// feltra: renders the result animation. A stick figure nods during the head
// movements of head_mov_time.dat and its hands replay the trajectory of each
// label of recout_short from the label's start frame; 8248 frames (or as
// many as --frames says) go to the video. Inputs come from the working
// directory, or are built from a recorded session (--labels, --features).
#include "renderer/beside_video.h"
#include "renderer/frame_drawer.h"
#include "renderer/inputs.h"
#include "renderer/options.h"
#include "renderer/outputs.h"
#include "renderer/recognition_output.h"
#include "renderer/render.h"
#include "renderer/saved_inputs.h"
#include "renderer/session_input.h"

#include "base/failure.h"
#include "base/messages.h"
#include "base/output_file.h"
#include "base/output_set.h"
#include "base/standard_streams.h"
#include "labels/annotation.h"
#include "labels/drop_set.h"
#include "ui/operator.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

namespace {

// Shows the rest pose in the window "Test" and waits for a key, when a
// window can be opened.
void preview_rest_pose(const renderer::options& opts, const cv::Mat& canvas) {
    ui::operator_session session;
    ui::operator_options window_options;
    window_options.use_window = opts.preview;
    ui::open_session(session, window_options);
    if (!session.window_open) {
        std::cerr << base::program_name()
                  << (opts.preview ? ": no display; rendering without the preview window\n"
                                   : ": --no-preview; rendering without the preview window\n");
        return;
    }
    ui::show(session, canvas);
    std::cerr << base::program_name() << ": press a key in the window \"Test\" to render\n";
    ui::wait_key(session);
}

// The number of frames to render: 8248, the number asked for, or with
// --frames auto one second past the end of the last motion, an hour at most.
int frames_to_render(const renderer::options& opts, const renderer::animation_inputs& inputs) {
    using renderer::auto_frame_cap;
    if (!opts.frames_auto) return opts.frames;
    const std::int64_t frames =
        std::max<std::int64_t>(renderer::last_motion_end(inputs, auto_frame_cap), 0) + renderer::frames_per_second;
    if (frames <= auto_frame_cap) return static_cast<int>(frames);
    std::cerr << base::program_name() << ": --frames auto: the animation goes on past frame " << auto_frame_cap
              << " (one hour); rendering the first " << auto_frame_cap << " frames (--frames N renders more)\n";
    return auto_frame_cap;
}

renderer::session_sources sources_of(const renderer::options& opts) {
    return {opts.labels, opts.features, opts.head, opts.drop.value_or(labels::default_drop_set())};
}

// The inputs built from the session, with the first trajectory's left-hand
// rows printed as a classic run prints them, and the rest positions said.
renderer::animation_inputs load_session(const renderer::session& recorded) {
    renderer::session_animation built = renderer::session_inputs(recorded, std::cerr);
    const renderer::hand_rest& rest = built.rest;
    std::cerr << base::program_name() << ": " << recorded.gestures.size() << " labels of " << recorded.gestures_name << " replayed, "
              << recorded.head.size() << " head movements; " << recorded.features.size() << " frames of "
              << recorded.features_name << ", hands at rest at (" << rest.left_x << ", " << rest.left_y
              << ") and (" << rest.right_x << ", " << rest.right_y << ")\n";
    if (!built.inputs.trajectories.empty()) renderer::print_left_hand_rows(std::cout, built.inputs.trajectories.front());
    return std::move(built.inputs);
}

// Every file the run writes against every file it reads, and against each
// other.
void refuse_outputs_among_inputs(const renderer::options& opts, std::size_t label_count) {
    using namespace renderer;
    std::vector<run_file> inputs;
    if (opts.session()) {
        inputs.push_back({"gesture labels", labels::parse_tier_choice(opts.labels).file});
        inputs.push_back({"feature file", opts.features});
        if (opts.head) inputs.push_back({"head movement tier", labels::parse_tier_choice(*opts.head).file});
    } else {
        inputs = classic_inputs(label_count);
    }
    if (!opts.beside.empty()) inputs.push_back({"source video", opts.beside});
    std::vector<run_file> outputs = {{"start frame file", start_frames_file}, {"video", opts.output}};
    if (!opts.save_inputs.empty())
        for (const std::filesystem::path& saved : classic_input_paths(opts.save_inputs, label_count))
            outputs.push_back({"saved input", saved});
    refuse_inputs_as_outputs(inputs, outputs);
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("feltra");
    using namespace renderer;
    options opts;
    if (const auto status = parse_options(argc, argv, opts)) return *status;
    return base::run_reporting_failures([&] {
        session recorded;
        if (opts.session()) recorded = read_session(sources_of(opts));
        const animation_inputs inputs = opts.session() ? load_session(recorded) : load_inputs("", std::cout, std::cerr);
        beside_video beside;
        if (!opts.beside.empty()) open_beside(beside, opts.beside, canvas_height);
        const render_settings settings{frames_to_render(opts, inputs), opts.captions,
                                       opts.beside.empty() ? nullptr : &beside};

        refuse_outputs_among_inputs(opts, inputs.start_frames.size());

        // Every output is opened now, so that an unwritable place fails
        // before rendering; they are filled and replaced together at the end.
        base::OutputFile start_frames(start_frames_file);
        video_file video;
        open_video(video, opts.output, codec_for(opts), frame_size(settings.beside), frames_per_second);
        base::OutputSet outputs;
        outputs.include(*video.output);
        outputs.include(start_frames);
        if (!opts.save_inputs.empty()) save_classic_inputs(outputs, opts.save_inputs, recorded, inputs);

        cv::Mat rest_pose = make_canvas();
        draw_figure(rest_pose, figure{});
        std::cout.flush();
        preview_rest_pose(opts, rest_pose);
        std::cout << "///////\n";

        progress_bar progress = make_progress_bar(settings.frames);
        render_frames_overlapped(inputs, settings, video, std::cout, progress);
        finish_video(video);
        commit_outputs(outputs, start_frames, inputs.start_frames);
        std::cerr << base::program_name() << ": wrote " << settings.frames << " frames to " << opts.output << '\n';
        if (!opts.save_inputs.empty())
            std::cerr << base::program_name() << ": the inputs built from the session are in " << opts.save_inputs << '\n';
        return base::exit_success;
    });
}
