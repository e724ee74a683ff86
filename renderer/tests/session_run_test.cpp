// feltra on a recorded session, run as a user runs it: the inputs it builds,
// saved and rendered again by a plain run; the labels it drops; its refusals;
// the source video beside the figure. Also the cap of --frames auto and an
// .mp4 that is a FIFO.
#include "renderer/figure.h"
#include "renderer/head_movements.h"
#include "renderer/input_writers.h"

#include "base/testing/test_support.h"
#include "labels/textgrid.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

namespace renderer {
namespace {

using namespace base::testing;

// Runs feltra in `dir` through a shell, so file names in `args` and default outputs such as
// deneme2.avi are relative to `dir`. `args` is passed on unquoted: it may hold several options,
// and a caller must quote what the shell would split.
RunResult run_feltra(const fs::path& dir, const std::string& args) {
    return run_shell(dir, "env -u DISPLAY " + shell_quote(FELTRA_PATH) + " --no-preview " + args);
}

// lumeo's lines for `frames` frames: the left hand rises 3 pixels a frame
// over frames 10 to 19, the right hand moves out 2 pixels a frame over
// frames 30 to 34; both rest elsewhere.
std::string feature_lines(int frames) {
    std::string text;
    for (int k = 0; k < frames; ++k) {
        // Counted from the first moving frame: frame 10 is still at 100, frame 19 is at 73, and
        // frame 20 is back at 100 in one jump. y grows downwards, hence the minus for a rise.
        const double left_y = 100 - (k >= 10 && k < 20 ? 3 * (k - 10) : 0);
        const double right_x = 110 + (k >= 30 && k < 35 ? 2 * (k - 30) : 0);
        char line[128];
        // Left x, y and velocity, then the same for the right hand. The longest line takes 79
        // characters; much larger values would need a bigger buffer, since snprintf cuts a long
        // line and its line feed with it.
        std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f %f\n", 50.0, left_y, 0.0, -1.0, right_x, 95.0, 2.0, 0.0);
        text += line;
    }
    return text;
}

// A session of 40 frames: gesture labels with garbage and silence between
// them (RAISE on frames 10 to 19, OUT on 30 to 34), as a label file and as
// a TextGrid tier beside a head tier with one nod (frames 12 to 21).
constexpr const char* session_args = "--labels gestures.lab --features take.txt --head annotation.TextGrid:head";

// Label files count in units of 100 ns, 400000 to a frame, so RAISE starts at 4000000 / 400000 =
// frame 10. The TextGrid holds seconds at 25 frames a second: the nod's 0.5 s and 0.9 s are frames
// 12.5 and 22.5, which round half to even to 12 and 22, the end not included. Keep the gesture
// times equal in both files, as a test compares the inputs built from each.
void write_session(const fs::path& dir) {
    write_file(dir / "take.txt", feature_lines(40));
    write_file(dir / "gestures.lab",
               "0 4000000 garbage\n4000000 8000000 RAISE\n8000000 12000000 silence\n12000000 14000000 OUT\n");
    write_file(dir / "annotation.TextGrid",
               labels::textgrid_text({{"gestures",
                                       {{0, 0.4, "garbage"}, {0.4, 0.8, "RAISE"}, {0.8, 1.2, ""}, {1.2, 1.4, "OUT"},
                                        {1.4, 1.6, ""}}},
                                      {"head", {{0, 0.5, ""}, {0.5, 0.9, "nod"}, {0.9, 1.6, ""}}}}));
}

TEST(SessionRun, TheSavedInputsRenderTheSameVideoInAPlainRun) {
    ScratchDir dir;
    write_session(dir.path());
    const std::string options = " --frames auto --captions";
    // The built inputs are saved under the names a plain run reads by default, so the second run
    // below can start in that folder without input options. It must get the same `options`, or the
    // videos could differ in length or text.
    const RunResult session = run_feltra(dir.path(), session_args + std::string(" --save-inputs saved") + options);
    ASSERT_EQ(session.status, 0) << session.err;
    EXPECT_EQ(read_file(dir / "start_frames.txt"), "10\n30\n");
    const fs::path saved = dir / "saved";
    // With garbage and silence gone, the two labels left are numbered 0 and 1 and pair with 0.dat
    // and 1.dat; their times stay as they were.
    EXPECT_EQ(read_file(saved / "recout_short"), "#!MLF!#\n\"*/full.lab\"\n4000000 8000000 RAISE\n12000000 14000000 OUT\n.");
    const std::vector<head_movement> nods = read_head_movements(saved / "head_mov_time.dat");
    ASSERT_EQ(nods.size(), 1u);
    EXPECT_EQ(nods[0].start_frame, 12);
    EXPECT_EQ(nods[0].end_frame, 22);
    // The left hand's rise, up positive, twice the pixels.
    EXPECT_EQ(read_file(saved / "0.dat").substr(0, 38), "10 0 0 0\n0 0 0 0\n0 0 0 6\n0 0 0 12\n0 0 ");

    const RunResult plain = run_feltra(saved, options);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(read_file(saved / "start_frames.txt"), read_file(dir / "start_frames.txt"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both videos on a
    // failure.
    EXPECT_TRUE(read_file(saved / "deneme2.avi") == read_file(dir / "deneme2.avi")) << "the videos differ";
    EXPECT_EQ(plain.out, "0.dat\n1.dat\n" + session.out);

    // The gestures as a TextGrid tier, times in seconds, give the same inputs.
    const RunResult tier = run_feltra(dir.path(), "--labels annotation.TextGrid:gestures --features take.txt "
                                                  "--head annotation.TextGrid:head --frames 1 --save-inputs from-tier");
    ASSERT_EQ(tier.status, 0) << tier.err;
    // The tier leaves the text of a silence empty where the label file says "silence"; both must
    // come down to the same two labels.
    for (const char* file : {"recout_short", "head_mov_time.dat", "0.dat", "1.dat"})
        EXPECT_EQ(read_file(dir / "from-tier" / file), read_file(saved / file)) << file;
}

// A session is as long as its labels: without --frames it renders as
// --frames auto does (one second past its last motion, frame 33 here), not
// the classic run's 8248 frames.
TEST(SessionRun, ASessionRendersUntilItsLastMotionUnlessFramesSaysOtherwise) {
    ScratchDir dir;
    write_session(dir.path());
    const std::string session = session_args;
    const RunResult by_default = run_feltra(dir.path(), session + " --output default.avi");
    const RunResult automatic = run_feltra(dir.path(), session + " --frames auto --output auto.avi");
    const RunResult counted = run_feltra(dir.path(), session + " --frames 3 --output three.avi");
    for (const RunResult* r : {&by_default, &automatic, &counted}) ASSERT_EQ(r->status, 0) << r->err;
    // OUT starts on frame 30 with 5 rows, so its motion ends on 30 + 5 - 2 = 33, and one second
    // more, 25 frames, makes 58.
    EXPECT_NE(by_default.err.find("wrote 58 frames to default.avi"), std::string::npos) << by_default.err;
    EXPECT_TRUE(read_file(dir / "default.avi") == read_file(dir / "auto.avi")) << "the videos differ";
    EXPECT_NE(counted.err.find("wrote 3 frames to three.avi"), std::string::npos) << counted.err;
}

TEST(SessionRun, GarbageAndSilenceAreNotReplayedUnlessDropSaysOtherwise) {
    struct example {
        std::string args, labels;
    };
    // --drop replaces the default list rather than adding to it: with `garbage` alone silence is
    // replayed again, and with `sp`, which matches no label here, all four stay.
    const example examples[] = {
        {"", "RAISE OUT"},
        {"--drop garbage", "RAISE silence OUT"},
        {"--drop sp", "garbage RAISE silence OUT"},
        {"--drop RAISE,OUT", "garbage silence"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.args);
        ScratchDir dir;
        write_session(dir.path());
        const RunResult r = run_feltra(dir.path(), session_args + std::string(" --frames 1 --save-inputs saved ") + e.args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string labels;
        std::istringstream lines(read_file(dir / "saved/recout_short"));
        std::string header, pattern;
        std::getline(lines, header);
        std::getline(lines, pattern);
        // The closing "." is read into `start`, then reading `end` fails, which ends the loop
        // before anything is added for it.
        for (std::string start, end, label; lines >> start >> end >> label;) labels += (labels.empty() ? "" : " ") + label;
        EXPECT_EQ(labels, e.labels);
    }
}

// A lossless source of `colours.size()` frames, one colour each.
void write_source(const fs::path& path, cv::Size size, const std::vector<cv::Scalar>& colours) {
    // FFV1 keeps pixels exact, so decoded colours can be compared for equality. The file is
    // complete once `writer` is destroyed on return.
    cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25, size);
    ASSERT_TRUE(writer.isOpened());
    for (const cv::Scalar& colour : colours) writer.write(cv::Mat(size, CV_8UC3, colour));
}

TEST(SessionRun, ErrorsNameTheFileAndTheReasonAndWriteNothing) {
    struct example {
        const char* what;
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 marks a wrong use of the options, status 1 a problem with the files they name.
    // Label numbers in messages count from 0 without the dropped labels, so OUT is label 1; it
    // covers frames 30 to 34, while short.txt stops at frame 29. The wide source is 16 pixels
    // high: scaled to 288, 18 times as much, its width of 1000 becomes 18000.
    const example examples[] = {
        {"features shorter than the last label", "--labels gestures.lab --features short.txt", 1,
         "short.txt: 30 frames of features end before the labels of gestures.lab do: label 1 \"OUT\" (1.20 s to 1.40 s)"},
        {"features of seven columns", "--labels gestures.lab --features seven.txt", 1,
         "seven.txt: line 1: 7 numbers; a feature file of lumeo holds eight numbers per line"},
        {"labels that are not a label file", "--labels take.txt --features take.txt", 1, "take.txt: line 1"},
        {"a labels file that is not there", "--labels none.lab --features take.txt", 1, "none.lab"},
        {"--labels alone", "--labels gestures.lab", 2, "--labels needs --features"},
        {"a tier that is not there", "--labels annotation.TextGrid:arms --features take.txt", 1,
         "annotation.TextGrid: has no tier \"arms\""},
        {"a TextGrid of two tiers without a tier name", "--labels annotation.TextGrid --features take.txt", 1,
         "annotation.TextGrid: holds 2 interval tiers; name the one to read"},
        {"--head alone", "--head annotation.TextGrid:head", 2, "--head needs --labels and --features"},
        {"--save-inputs alone", "--save-inputs saved", 2, "--save-inputs needs --labels and --features"},
        {"an empty label to drop", std::string(session_args) + " --drop sil,,sp", 2,
         "--drop 'sil,,sp' holds an empty label"},
        {"the video over the features", std::string(session_args) + " --output take.txt", 1,
         "video take.txt is the feature file take.txt; nothing written"},
        {"saved inputs over the labels", "--labels recout_short --features take.txt --save-inputs .", 1,
         "saved input ./recout_short is the gesture labels recout_short; nothing written"},
        {"a source video that is not there", std::string(session_args) + " --beside none.avi", 1,
         "cannot read none.avi: no such file"},
        {"a source video that is no video", std::string(session_args) + " --beside gestures.lab", 1,
         "cannot read gestures.lab: not a video FFmpeg can decode"},
        {"a source video too wide to draw", std::string(session_args) + " --beside wide.avi", 1,
         "cannot draw wide.avi beside the figure: its frames of 1000x16 would be 18000 pixels wide at the figure's "
         "height, more than 4096"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        ScratchDir dir;
        write_session(dir.path());
        write_file(dir / "short.txt", feature_lines(30));
        write_file(dir / "seven.txt", "1 2 3 4 5 6 7\n");
        // Lets `--save-inputs .` aim at the very file --labels reads: ./recout_short and
        // recout_short are one file spelt two ways, so comparing the option texts would not find
        // the clash.
        write_file(dir / "recout_short", read_file(dir / "gestures.lab"));
        write_source(dir / "wide.avi", {1000, 16}, {{0, 0, 0}});
        // Taken after the inputs are written, so that a file feltra adds shows up as a difference
        // below.
        const std::vector<std::string> before = folder_entries(dir.path());
        const RunResult r = run_feltra(dir.path(), e.args);
        EXPECT_EQ(r.status, e.status);
        EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
        EXPECT_EQ(folder_entries(dir.path()), before);
    }
}

TEST(SessionRun, BesideDrawsTheSourceScaledToTheFiguresHeightAndKeepsItsLastFrame) {
    ScratchDir dir;
    write_session(dir.path());
    // Four colours for six rendered frames: frames 4 and 5 have no source frame of their own and
    // must show the last colour.
    const std::vector<cv::Scalar> colours = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {40, 80, 120}};
    write_source(dir / "source.avi", {64, 48}, colours);
    const RunResult r = run_feltra(dir.path(), session_args + std::string(" --frames 6 --codec FFV1 --beside source.avi"));
    ASSERT_EQ(r.status, 0) << r.err;
    cv::VideoCapture video((dir / "deneme2.avi").string(), cv::CAP_FFMPEG);
    // The earliest motion is RAISE on frame 10, so one picture of the figure at rest serves for
    // all six frames.
    cv::Mat rest = make_canvas();
    draw_figure(rest, figure{});
    int k = 0;
    for (cv::Mat frame; video.read(frame); ++k) {
        SCOPED_TRACE(k);
        // The source's 48 rows become 288, six times as many, so its 64 columns become 384, placed
        // to the right of the figure's 360.
        ASSERT_EQ(frame.size(), cv::Size(360 + 384, 288));
        EXPECT_EQ(cv::norm(frame(cv::Rect(0, 0, 360, 288)), rest, cv::NORM_INF), 0);
        const cv::Mat source(288, 384, CV_8UC3, colours[std::min<std::size_t>(k, colours.size() - 1)]);
        EXPECT_EQ(cv::norm(frame(cv::Rect(360, 0, 384, 288)), source, cv::NORM_INF), 0);
    }
    // Also catches a video that cannot be read, for which the loop and its checks would not run at
    // all.
    EXPECT_EQ(k, 6);
}

// `labels` is a run of whole lines, each with its line feed, or empty for no gesture; the closing
// "." is added here. The empty head file means no head movement. 0.dat serves the first label, so
// a second one would need a 1.dat as well.
void write_classic_inputs(const fs::path& dir, const std::string& labels) {
    write_file(dir / "head_mov_time.dat", "");
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n" + labels + ".\n");
    write_file(dir / "0.dat", "3 0 0 0\n2 2 2 2\n4 4 4 4\n6 6 6 6\n");
}

// Rendering the 90000 frames takes long; the message comes before the
// output is opened, which fails here at once.
TEST(SessionRun, FramesAutoStopsAfterAnHourWithAMessage) {
    ScratchDir dir;
    write_classic_inputs(dir.path(), "40000000000 40001000000 far\n");  // frame 100000
    const RunResult r = run_feltra(dir.path(), "--frames auto --output missing/video.avi");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--frames auto: the animation goes on past frame 90000 (one hour); rendering the first "
                         "90000 frames (--frames N renders more)"),
              std::string::npos)
        << r.err;
}

TEST(SessionRun, AnMp4ThatIsAFifoIsRefusedAtOnce) {
    ScratchDir dir;
    write_classic_inputs(dir.path(), "");
    ASSERT_EQ(::mkfifo((dir / "out.mp4").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader comes, and here none does. `timeout` would
    // end a hung run with status 124, which the check for 1 tells from a refusal.
    const RunResult r = run_shell(dir.path(), "timeout 20 env -u DISPLAY " + shell_quote(FELTRA_PATH) +
                                                  " --no-preview --output out.mp4");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write out.mp4: it is a FIFO or a device"), std::string::npos) << r.err;
    // The output has to be checked before start_frames.txt is written, or a refused run would
    // leave that file behind.
    EXPECT_FALSE(fs::exists(dir / "start_frames.txt"));
}

}  // namespace
}  // namespace renderer
