// feltra's video options as a user runs them: the container and codec of
// --output and --codec (checked with ffprobe), the length of --frames, and
// the frames of --frames and --captions against pictures drawn here.
#include "renderer/figure.h"
#include "renderer/input_writers.h"

#include "base/testing/test_support.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace renderer {
namespace {

using namespace base::testing;

// Starts feltra inside `dir`, where it finds its inputs and leaves its results. The shell splits
// `args` into words, so a value that is empty or holds spaces needs its own quotes.
RunResult run_feltra(const fs::path& dir, const std::string& args) {
    return run_shell(dir, "env -u DISPLAY " + shell_quote(FELTRA_PATH) + " --no-preview " + args);
}

// `command -v` exits with 0 when the shell finds the program. The tests that call probe() skip
// themselves without it instead of failing.
bool ffprobe_available() {
    return run_shell(fs::current_path(), "command -v ffprobe").status == 0;
}

// ffprobe's view of the first video stream: codec, tag, size and the
// packets it reads (the frames really in the file).
std::map<std::string, std::string> probe(const fs::path& video) {
    // -count_packets makes ffprobe read the stream through, so the count does not rest on the
    // header. Without wrappers the output is plain key=value lines, which the loop below splits at
    // the first "=". If ffprobe prints nothing the map is empty, and the callers' comparisons
    // fail.
    const RunResult r = run_shell(video.parent_path(),
                                  "ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                                  "stream=codec_name,codec_tag_string,width,height,nb_read_packets "
                                  "-of default=noprint_wrappers=1 " + shell_quote(video.string()));
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

// Label "wave" from frame 10 with 5 rows (rows 0 to 2 shown on frames 10 to
// 12), a head movement over frames 100 to 103: the last motion ends on
// frame 103.
void write_inputs(const fs::path& dir) {
    // The end frame is not included: {100, 104} moves the head on frames 100 to 103.
    write_head_movements(dir / "head_mov_time.dat", {{100, 104}});
    // Times are in units of 100 ns, 400000 to a frame: 4000000 / 400000 = 10.
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n4000000 5000000 wave\n.\n");
    // The first number is the count of rows; each row then holds right dx, dy and left dx, dy. The
    // last two rows are not shown, so their 7s and 8s would give away a replay that runs too long.
    write_file(dir / "0.dat", "5 0 0 0\n20 20 -40 60\n0 0 0 0\n2 -2 4 -4\n7 7 7 7\n8 8 8 8\n");
}

std::vector<cv::Mat> decoded_frames(const fs::path& video_path) {
    cv::VideoCapture video(video_path.string(), cv::CAP_FFMPEG);
    std::vector<cv::Mat> frames;
    // read() may reuse the buffer of `frame`, so without clone() the stored frames could all end
    // up showing the same picture.
    for (cv::Mat frame; video.read(frame);) frames.push_back(frame.clone());
    return frames;
}

// The figure with the hands at offsets (right_dx, right_dy, left_dx, left_dy)
// from rest, halved as trajectory rows are.
cv::Mat figure_with_hands(int right_dx, int right_dy, int left_dx, int left_dy) {
    // Rest is (196, 250) for the right hand and (146, 262) for the left. dy is subtracted because
    // image y grows downwards: a left offset of (-40, 60) puts that hand at (146 - 20, 262 - 30) =
    // (126, 232).
    figure pose;
    pose.hand_right = {196 + right_dx / 2, 250 - right_dy / 2};
    pose.hand_left = {146 + left_dx / 2, 262 - left_dy / 2};
    cv::Mat image = make_canvas();
    draw_figure(image, pose);
    return image;
}

// Draws into the caller's pixels: passing a cv::Mat by value copies its header, not its data. Pass
// a clone of a picture that is needed again. The baselines lie 18 pixels apart, at y = 18, 36 and
// so on.
cv::Mat with_text(cv::Mat image, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        cv::putText(image, lines[i], cv::Point(6, 18 + 18 * int(i)), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                    cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
    return image;
}

// Size and type are compared first because cv::norm throws when they differ.
bool same_image(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(VideoOptions, TheOutputsExtensionChoosesTheCodecUnlessCodecSaysOtherwise) {
    if (!ffprobe_available()) GTEST_SKIP() << "ffprobe is missing";
    struct example {
        std::string output, args, codec_name, codec_tag;
    };
    const example examples[] = {
        {"shared.mp4", "", "h264", "avc1"},
        {"SHARED.MP4", "", "h264", "avc1"},
        {"kept.avi", "", "mjpeg", "MJPG"},
        {"other.mp4", "--codec mp4v", "mpeg4", "mp4v"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.output + " " + e.args);
        ScratchDir dir;
        write_inputs(dir.path());
        const RunResult r = run_feltra(dir.path(), "--frames 60 --output " + e.output + " " + e.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Comparing the whole map also fails on a missing field or an empty probe.
        EXPECT_EQ(probe(dir / e.output),
                  (std::map<std::string, std::string>{{"codec_name", e.codec_name},
                                                      {"codec_tag_string", e.codec_tag},
                                                      {"width", "360"},
                                                      {"height", "288"},
                                                      {"nb_read_packets", "60"}}));
    }
}

TEST(VideoOptions, AnH264VideoOfTheDefaultLengthHoldsEveryFrame) {
    if (!ffprobe_available()) GTEST_SKIP() << "ffprobe is missing";
    ScratchDir dir;
    write_inputs(dir.path());
    const RunResult r = run_feltra(dir.path(), "--output out.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("wrote 8248 frames to out.mp4"), std::string::npos) << r.err;
    const auto fields = probe(dir / "out.mp4");
    EXPECT_EQ(fields.at("codec_name"), "h264");
    EXPECT_EQ(fields.at("nb_read_packets"), "8248");
    // A bound on the size in bytes, so that a change of encoder settings that bloats the file is
    // noticed.
    EXPECT_LT(fs::file_size(dir / "out.mp4"), 1'000'000u);
    EXPECT_EQ(read_file(dir / "start_frames.txt"), "10\n");
}

TEST(VideoOptions, FramesSetsTheLengthAndAutoEndsOneSecondAfterTheLastMotion) {
    if (!ffprobe_available()) GTEST_SKIP() << "ffprobe is missing";
    struct example {
        const char* what;
        std::function<void(const fs::path&)> inputs;
        std::string frames;
        int length;
    };
    const auto no_motion = [](const fs::path& d) {
        write_file(d / "head_mov_time.dat", "");
        write_file(d / "recout_short", "#!MLF!#\n\"*/full.lab\"\n.\n");
    };
    // A replay's last motion falls on start + rows - 2: the last row shown is on the frame before,
    // and on this one the hands are back at rest. The expected length adds 25 frames, one second,
    // to that frame's number; with no motion at all the second stands alone.
    const example examples[] = {
        {"a number", write_inputs, "7", 7},
        {"auto: the head movement ends last, on frame 103", write_inputs, "auto", 103 + 25},
        {"auto: a replay ends last, on frame 10 + 5 - 2",
         [](const fs::path& d) {
             write_inputs(d);
             // Overwrites the head movement of write_inputs, which would otherwise end last, on
             // frame 103.
             write_file(d / "head_mov_time.dat", "");
         },
         "auto", 13 + 25},
        {"auto: a replay cut on frame 1 by the next label, which replays from frame 2 to 2 + 4 - 2",
         [](const fs::path& d) {
             write_inputs(d);
             write_file(d / "head_mov_time.dat", "");
             // 400000 is frame 1, and 600000 is frame 1.5, which rounds half to even to 2. The end
             // times of 0 do not matter to the expected length, which follows from the rows of the
             // .dat files.
             write_file(d / "recout_short", "#!MLF!#\n\"*/full.lab\"\n400000 0 a\n600000 0 b\n.\n");
             // The second label's file: 4 rows from frame 2 end on 2 + 4 - 2 = 4. Its numbers
             // stand on one line, so line breaks between rows are not required.
             write_file(d / "1.dat", "4 0 0 0 1 1 1 1 2 2 2 2 3 3 3 3 4 4 4 4");
         },
         "auto", 4 + 25},
        {"auto: nothing moves", no_motion, "auto", 25},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        ScratchDir dir;
        e.inputs(dir.path());
        const RunResult r = run_feltra(dir.path(), "--frames " + e.frames);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(probe(dir / "deneme2.avi")["nb_read_packets"], std::to_string(e.length));
        EXPECT_NE(r.err.find("wrote " + std::to_string(e.length) + " frames"), std::string::npos) << r.err;
    }
}

// A label far past frame 8248 never shows by default; --frames auto renders
// on to its replay, whose first row shows on its start frame.
TEST(VideoOptions, FramesAutoRendersALabelPastTheDefaultLength) {
    ScratchDir dir;
    write_inputs(dir.path());
    write_file(dir / "head_mov_time.dat", "");
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n3400000000 3500000000 late\n.\n");  // frame 8500
    const RunResult r = run_feltra(dir.path(), "--frames auto");
    ASSERT_EQ(r.status, 0) << r.err;
    // The replay ends on 8500 + 5 - 2 = 8503, and 25 frames more make 8528.
    EXPECT_NE(r.err.find("wrote 8528 frames"), std::string::npos) << r.err;
    cv::VideoCapture video((dir / "deneme2.avi").string(), cv::CAP_FFMPEG);
    // Placed one frame ahead of the label, so that the two reads below give the last frame at rest
    // and then the first row.
    ASSERT_TRUE(video.set(cv::CAP_PROP_POS_FRAMES, 8499));
    cv::Mat before, first_row;
    ASSERT_TRUE(video.read(before) && video.read(first_row));
    // Motion JPEG is lossy: each frame must be far closer to its own picture
    // than to the other.
    const cv::Mat rest = figure_with_hands(0, 0, 0, 0), replayed = figure_with_hands(20, 20, -40, 60);
    // The factor of 10 leaves room for compression noise but still fails if the replay starts a
    // frame early or late.
    EXPECT_LT(cv::norm(before, rest, cv::NORM_L1) * 10, cv::norm(before, replayed, cv::NORM_L1));
    EXPECT_LT(cv::norm(first_row, replayed, cv::NORM_L1) * 10, cv::norm(first_row, rest, cv::NORM_L1));
}

TEST(VideoOptions, CaptionsShowTheTimeAndTheLabelReplayedOnEveryFrame) {
    ScratchDir dir;
    write_inputs(dir.path());
    // FFV1 is lossless, which lets same_image ask for equal pixels.
    ASSERT_EQ(run_feltra(dir.path(), "--frames 14 --captions --codec FFV1").status, 0);
    const std::vector<cv::Mat> frames = decoded_frames(dir / "deneme2.avi");
    ASSERT_EQ(frames.size(), 14u);
    const cv::Mat rest = figure_with_hands(0, 0, 0, 0);
    // Times are frame / 25: frame 9 shows 0.36 s. The label's text appears on frames 10 to 12 with
    // its rows, and on frame 13 both the text and the offsets are gone. The clones keep `rest`
    // free of text for the later comparisons.
    EXPECT_TRUE(same_image(frames[0], with_text(rest.clone(), {"0.00 s"})));
    EXPECT_TRUE(same_image(frames[9], with_text(rest.clone(), {"0.36 s"})));
    EXPECT_TRUE(same_image(frames[10], with_text(figure_with_hands(20, 20, -40, 60), {"0.40 s", "wave"})));
    EXPECT_TRUE(same_image(frames[12], with_text(figure_with_hands(2, -2, 4, -4), {"0.48 s", "wave"})));
    EXPECT_TRUE(same_image(frames[13], with_text(rest.clone(), {"0.52 s"})));

    // Without --captions the same frames carry no text.
    ScratchDir plain;
    write_inputs(plain.path());
    ASSERT_EQ(run_feltra(plain.path(), "--frames 14 --codec FFV1").status, 0);
    const std::vector<cv::Mat> uncaptioned = decoded_frames(plain / "deneme2.avi");
    ASSERT_EQ(uncaptioned.size(), 14u);
    EXPECT_TRUE(same_image(uncaptioned[0], rest));
    EXPECT_TRUE(same_image(uncaptioned[10], figure_with_hands(20, 20, -40, 60)));
}

TEST(VideoOptions, BadFrameCountsAreUsageErrors) {
    // 2147483648 is one more than a 32-bit int holds, and "AUTO" shows that case matters.
    for (const std::string frames : {"0", "-3", "12x", "2147483648", "", "AUTO"}) {
        SCOPED_TRACE(frames);
        ScratchDir dir;
        // The quotes keep the empty value as an argument of its own. No inputs are written, so the
        // count must be refused before feltra looks for them.
        const RunResult r = run_feltra(dir.path(), "--frames '" + frames + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("option '--frames' needs 'auto' or a whole number from 1 to 2147483647, not '" + frames + "'"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(folder_entries(dir.path()).empty());
    }
}

}  // namespace
}  // namespace renderer
