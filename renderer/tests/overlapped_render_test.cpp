// The overlapped frame loop against the plain one: the same console lines
// and the same video, byte for byte, on the benchmark's busy input and on
// random ones, with and without captions; and the queue between the drawing
// thread and the writer.
#include "renderer/frame_queue.h"
#include "renderer/inputs.h"
#include "renderer/recognition_output.h"
#include "renderer/render.h"

#include "renderer/testing/busy_input.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <thread>

namespace renderer {
namespace {

using namespace base::testing;

using frame_loop = void (*)(const animation_inputs&, const render_settings&, video_file&, std::ostream&,
                            progress_bar&);

struct rendering {
    std::string console;
    std::string video;
};

rendering render_with(frame_loop loop, const animation_inputs& inputs, const render_settings& settings,
                      const fs::path& file, const std::string& codec) {
    video_file video;
    open_video(video, file, codec, {canvas_width, canvas_height}, frames_per_second);
    std::ostringstream console;
    progress_bar no_progress;
    loop(inputs, settings, video, console, no_progress);
    finish_video(video);
    video.output->commit();
    return {console.str(), read_file(file)};
}

void expect_same_renderings(const animation_inputs& inputs, const render_settings& settings) {
    ScratchDir dir;
    const rendering plain = render_with(render_frames, inputs, settings, dir / "plain.avi", "MJPG");
    const rendering overlapped = render_with(render_frames_overlapped, inputs, settings, dir / "overlapped.avi", "MJPG");
    EXPECT_EQ(overlapped.console, plain.console);
    EXPECT_GT(plain.video.size(), 1000u);
    EXPECT_TRUE(overlapped.video == plain.video) << "the videos differ";
}

// Head movements and labels close together, overlapping, out of order, of
// no length and with wild offsets: every rule of the animation gets used.
animation_inputs random_inputs(unsigned seed, int frames) {
    std::mt19937 random(seed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    animation_inputs inputs;
    for (int start = between(-3, 10); start < frames; start += between(-2, 20))
        inputs.head_movements.push_back({start, start + between(-1, 12)});
    for (int start = between(-2, 5); start < frames + 10; start += between(-1, 15)) {
        inputs.start_frames.push_back(start);
        trajectory t;
        const int offset_range = between(0, 3) == 0 ? 5000 : 150;
        for (int row = between(0, 12); row > 0; --row) {
            t.right_dx.push_back(between(-offset_range, offset_range));
            t.right_dy.push_back(between(-offset_range, offset_range));
            t.left_dx.push_back(between(-offset_range, offset_range));
            t.left_dy.push_back(between(-offset_range, offset_range));
        }
        inputs.trajectories.push_back(t);
    }
    return inputs;
}

TEST(OverlappedRender, WritesTheSameVideoAsThePlainLoopOnTheBenchmarkInput) {
    ScratchDir dir;
    write_busy_input(dir.path());
    std::ostringstream names, warnings;
    const animation_inputs inputs = load_inputs(dir.path(), names, warnings);
    expect_same_renderings(inputs, {frame_count, false});
}

TEST(OverlappedRender, WritesTheSameVideoAsThePlainLoopOnRandomInputs) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        animation_inputs inputs = random_inputs(seed, 400);
        for (std::size_t i = 0; i < inputs.start_frames.size(); ++i) inputs.label_texts.push_back(std::to_string(i) + "G");
        expect_same_renderings(inputs, {400, seed % 2 == 0});
    }
    // Fewer frames than the queue holds, and a single one.
    for (int frames : {1, 3}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        expect_same_renderings(random_inputs(7, frames), {frames, false});
    }
    // H.264 is left out: x264's threads make its bytes vary from one
    // encoding of the same frames to the next.
}

drawn_frame numbered_frame(int k) {
    return {cv::Mat(1, 1, CV_32S, cv::Scalar(k)), false};
}

TEST(FrameQueue, HandsFramesOverInOrderAndStopsTheDrawerWhenTheWriterLeaves) {
    frame_queue queue;
    queue.capacity = 2;
    std::thread drawer([&queue] {
        for (int k = 0; k < 100; ++k) push_frame(queue, numbered_frame(k));
        end_drawing(queue, nullptr);
    });
    for (int k = 0; k < 100; ++k) {
        const std::optional<drawn_frame> frame = pop_frame(queue);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->image.at<int>(0), k);
    }
    EXPECT_FALSE(pop_frame(queue).has_value());
    drawer.join();

    // A writer that stops after one frame must not leave the drawer waiting
    // for room for ever.
    frame_queue stopped;
    stopped.capacity = 1;
    int pushed = 0;
    std::thread blocked_drawer([&] {
        while (push_frame(stopped, numbered_frame(pushed))) ++pushed;
    });
    ASSERT_TRUE(pop_frame(stopped).has_value());
    stop_writing(stopped);
    blocked_drawer.join();
    EXPECT_LE(pushed, 2);
}

TEST(FrameQueue, AnErrorThatEndsDrawingReachesTheWriterAfterTheFramesBeforeIt) {
    frame_queue queue;
    std::thread drawer([&queue] {
        push_frame(queue, numbered_frame(0));
        end_drawing(queue, std::make_exception_ptr(std::runtime_error("drawing failed")));
    });
    drawer.join();
    EXPECT_TRUE(pop_frame(queue).has_value());
    EXPECT_THROW(pop_frame(queue), std::runtime_error);
}

}  // namespace
}  // namespace renderer
