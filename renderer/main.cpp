// feltra: renders the result animation. A stick figure nods during the head
// movements of head_mov_time.dat and its hands replay the trajectory of each
// label of recout_short from the label's start frame; 8248 frames (or as
// many as --frames says) go to the video. Inputs come from the working
// directory.
#include "renderer/inputs.h"
#include "renderer/options.h"
#include "renderer/outputs.h"
#include "renderer/recognition_output.h"
#include "renderer/render.h"

#include "base/messages.h"
#include "base/output_file.h"
#include "base/standard_streams.h"
#include "ui/operator.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <iostream>
#include <stdexcept>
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
        std::cerr << (opts.preview ? "feltra: no display; rendering without the preview window\n"
                                   : "feltra: --no-preview; rendering without the preview window\n");
        return;
    }
    ui::show(session, canvas);
    std::cerr << "feltra: press a key in the window \"Test\" to render\n";
    ui::wait_key(session);
}

// The number of frames to render: 8248, the number asked for, or with
// --frames auto one second past the end of the last motion.
int frames_to_render(const renderer::options& opts, const renderer::animation_inputs& inputs) {
    if (!opts.frames_auto) return opts.frames;
    const std::int64_t frames = std::max<std::int64_t>(renderer::last_motion_end(inputs), 0) + renderer::frames_per_second;
    if (frames > INT_MAX)
        throw std::runtime_error("--frames auto: the animation runs to frame " + std::to_string(frames) +
                                 ", more than a video of " + std::to_string(INT_MAX) + " frames holds");
    return static_cast<int>(frames);
}

}  // namespace

int main(int argc, char** argv) {
    base::open_standard_streams("feltra");
    using namespace renderer;
    options opts;
    if (const auto status = parse_options(argc, argv, opts)) return *status;
    try {
        const animation_inputs inputs = load_inputs("", std::cout, std::cerr);
        const render_settings settings{frames_to_render(opts, inputs), opts.captions};
        refuse_inputs_as_outputs(opts.output, inputs.start_frames.size());
        // Both outputs are opened now, so that an unwritable place fails
        // before rendering; they are filled and replaced together at the end.
        base::OutputFile start_frames(start_frames_file);
        video_file video;
        open_video(video, opts.output, codec_for(opts), {canvas_width, canvas_height}, frames_per_second);

        cv::Mat rest_pose = make_canvas();
        draw_figure(rest_pose, figure{});
        std::cout.flush();
        preview_rest_pose(opts, rest_pose);
        std::cout << "///////\n";

        progress_bar progress = make_progress_bar(settings.frames);
        render_frames_overlapped(inputs, settings, video, std::cout, progress);
        finish_video(video);
        commit_outputs(video, start_frames, inputs.start_frames);
        std::cerr << "feltra: wrote " << settings.frames << " frames to " << opts.output << '\n';
        return base::exit_success;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "feltra: " << e.what() << '\n';
        return base::exit_failure;
    }
}
