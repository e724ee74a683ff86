// feltra: renders the result animation. A stick figure nods during the head
// movements of head_mov_time.dat and its hands replay the trajectory of each
// label of recout_short from the label's start frame; 8248 frames go to the
// video. Inputs come from the working directory.
#include "inputs.h"
#include "options.h"
#include "recognition_output.h"
#include "render.h"

#include "ui/operator.h"

#include <exception>
#include <iostream>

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

}  // namespace

int main(int argc, char** argv) {
    using namespace renderer;
    try {
        const options opts = parse_options(argc, argv);
        if (opts.help) {
            std::cout << usage_text;
            return 0;
        }
        const animation_inputs inputs = load_inputs("", std::cout, std::cerr);
        write_start_frames(start_frames_file, inputs.start_frames);

        cv::Mat canvas = make_canvas();
        video_file video;
        open_video(video, opts.output, opts.codec, canvas.size(), frames_per_second);

        animation_state state;
        draw_figure(canvas, state.pose);
        std::cout.flush();
        preview_rest_pose(opts, canvas);
        std::cout << "///////\n";

        progress_bar progress = make_progress_bar(frame_count);
        render_frames(inputs, state, canvas, video, std::cout, progress);
        finish_video(video);
        std::cerr << "feltra: wrote " << frame_count << " frames to " << opts.output << '\n';
        return 0;
    } catch (const usage_error& e) {
        std::cerr << "feltra: " << e.what() << "\n" << usage_text;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "feltra: " << e.what() << '\n';
        return 1;
    }
}
