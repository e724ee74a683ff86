// Whole runs of the feltra program in a scratch working directory.
#include "renderer/input_writers.h"

#include "base/testing/test_support.h"

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace renderer {
namespace {

using namespace base::testing;

// No DISPLAY: a run must never wait for a key here.
RunResult run_feltra(const fs::path& dir, const std::string& args) {
    // The program path is quoted but args is pasted in as shell text, so a test can pass several
    // options, or '' for an empty value.
    return run_shell(dir, "env -u DISPLAY " + shell_quote(FELTRA_PATH) + " " + args);
}

void write_inputs(const fs::path& dir) {
    // The second movement starts on the frame where the first ends, so both play. At 25 frames a
    // second they start at 4.00 and 4.16 seconds, the last two console lines of a full run.
    write_head_movements(dir / "head_mov_time.dat", {{100, 104}, {104, 109}});
    // A frame is 400000 label units, so the labels start on frames 10 and 20, the contents
    // expected of start_frames.txt.
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n4000000 5000000 wave\n8000000 9000000 point\n.");
    // A row count and three unused integers come first, then right dx, right dy, left dx and left
    // dy for each row. The last two numbers of each row here are what the console shows.
    write_file(dir / "0.dat", "4 0 0 0\n20 20 -40 60\n0 0 0 0\n1 1 1 1\n2 2 2 2\n");
    write_file(dir / "1.dat", "3 1 1 1\n-20 -20 40 -60\n5 5 5 5\n6 6 6 6\n");
}

// What an earlier run left: a run that fails must leave exactly this.
constexpr const char* earlier_video = "an earlier video";
constexpr const char* earlier_start_frames = "1\n2\n";

// Neither text could come from a run on write_inputs, so a test can tell an untouched output from
// a rewritten one.
void write_earlier_outputs(const fs::path& dir, const std::string& video = "deneme2.avi") {
    write_file(dir / video, earlier_video);
    write_file(dir / "start_frames.txt", earlier_start_frames);
}

// Frames read by decoding the whole file, not the header's count.
int decoded_frames(const fs::path& video_path) {
    cv::VideoCapture video(video_path.string(), cv::CAP_FFMPEG);
    // -1 keeps a file that can't be opened apart from a video without frames.
    if (!video.isOpened()) return -1;
    int frames = 0;
    cv::Mat frame;
    while (video.read(frame)) ++frames;
    return frames;
}

TEST(FeltraRun, HeadlessRenderWritesConsoleStartFramesAndAFullVideo) {
    ScratchDir dir;
    write_inputs(dir.path());
    write_earlier_outputs(dir.path());
    const RunResult r = run_feltra(dir.path(), "");
    ASSERT_EQ(r.status, 0) << r.err;
    // In order: the trajectory names, the left-hand offsets of 0.dat, the separator, and the start
    // of each head movement in seconds.
    EXPECT_EQ(r.out, "0.dat\n1.dat\n-40,60\n0,0\n1,1\n2,2\n///////\n4.000000\n4.160000\n");
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir / "start_frames.txt"), "10\n20\n");
    // The whole folder is compared, so a temporary file left behind would fail the test.
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"0.dat", "1.dat", "deneme2.avi",
                                                                     "head_mov_time.dat", "recout_short",
                                                                     "start_frames.txt"}));

    cv::VideoCapture video((dir / "deneme2.avi").string(), cv::CAP_FFMPEG);
    ASSERT_TRUE(video.isOpened());
    // This is the count stated by the container. The loop below decodes every frame, because a
    // cut-off file could still state the full number.
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 8248);
    EXPECT_EQ(video.get(cv::CAP_PROP_FPS), 25);
    int frames = 0;
    cv::Mat frame, first, head_down;
    while (video.read(frame)) {
        ASSERT_EQ(frame.size(), cv::Size(360, 288));
        // The clone is needed: read() may reuse the buffer of frame for the next picture.
        if (frames == 0) first = frame.clone();
        if (frames == 101) head_down = frame.clone();  // head two pixels down
        ++frames;
    }
    EXPECT_EQ(frames, 8248);
    // Rest pose: a flesh head centre, black corner (allowing for compression).
    EXPECT_LT(cv::norm(cv::Vec3d(first.at<cv::Vec3b>(100, 180)), cv::Vec3d(83, 93, 157)), 12);
    EXPECT_LT(cv::norm(cv::Vec3d(first.at<cv::Vec3b>(0, 0))), 12);
    // The head movement has to reach the encoded video, not just the console.
    EXPECT_GT(cv::norm(first, head_down, cv::NORM_L1), 0);
}

TEST(FeltraRun, WithoutPreviewNoLabelsANamedOutputAndCodecAndAnExtraArgument) {
    ScratchDir dir;
    write_file(dir / "head_mov_time.dat", "");
    write_file(dir / "recout_short", "#!MLF!#\n\"*/full.lab\"\n.");
    // Covers both spellings of an option with a value, --name=value and --name value. The extra
    // argument brings a warning but leaves the status at 0.
    const RunResult r = run_feltra(dir.path(), "--no-preview --output=out.avi --codec XVID extra");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "///////\n");
    EXPECT_NE(r.err.find("feltra: warning: ignoring extra argument 'extra'"), std::string::npos) << r.err;
    // Without labels the file is still written, just empty, and the video keeps its full 8248
    // frames.
    EXPECT_EQ(read_file(dir / "start_frames.txt"), "");
    cv::VideoCapture video((dir / "out.avi").string(), cv::CAP_FFMPEG);
    ASSERT_TRUE(video.isOpened());
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 8248);
    EXPECT_EQ(static_cast<int>(video.get(cv::CAP_PROP_FOURCC)), cv::VideoWriter::fourcc('X', 'V', 'I', 'D'));
    EXPECT_FALSE(fs::exists(dir / "deneme2.avi"));
}

TEST(FeltraRun, AFailedRunLeavesBothEarlierOutputsAndNothingElse) {
    // One way to make a run fail. spoil changes the prepared folder before the run, and args are
    // added to the command line.
    struct example {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::string args;
        int status;
        std::string message;  // part of stderr
    };
    // Status 1 stands for input or output that can't be used, 2 for a command line refused as
    // such. So QQQQ, which has the right length but no encoder, gives 1, while the five letters of
    // MJPEG give 2. ./recout_short is spelled differently from the input's name but is the same
    // file.
    const example examples[] = {
        {"missing recognition output", [](const fs::path& d) { fs::remove(d / "recout_short"); }, "", 1,
         "recout_short: No such file or directory"},
        {"missing head movements", [](const fs::path& d) { fs::remove(d / "head_mov_time.dat"); }, "", 1,
         "head_mov_time.dat: No such file or directory"},
        {"missing trajectory", [](const fs::path& d) { fs::remove(d / "1.dat"); }, "", 1, "1.dat"},
        {"short trajectory", [](const fs::path& d) { write_file(d / "1.dat", "3 0 0 0 1 2 3 4"); }, "", 1, "1.dat"},
        {"control bytes quoted", [](const fs::path& d) { write_file(d / "0.dat", "2 0 0 0 1 \x01\x7f 3"); }, "", 1,
         "0.dat: \"\\x01\\x7f\" is not an integer"},
        {"output folder missing", [](const fs::path&) {}, "--output no/such/dir/v.avi", 1,
         "cannot write no/such/dir/v.avi: No such file or directory"},
        {"output is a folder", [](const fs::path& d) { fs::create_directory(d / "videos"); }, "--output videos", 1,
         "cannot write videos: Is a directory"},
        {"output is an input", [](const fs::path&) {}, "--output ./recout_short", 1, "recout_short"},
        {"start_frames.txt is a folder",
         [](const fs::path& d) {
             fs::remove(d / "start_frames.txt");
             fs::create_directory(d / "start_frames.txt");
         },
         "", 1, "cannot write start_frames.txt: Is a directory"},
        {"unknown codec", [](const fs::path&) {}, "--codec QQQQ", 1, "cannot write deneme2.avi"},
        {"codec not four characters", [](const fs::path&) {}, "--codec MJPEG", 2, "'MJPEG'"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        ScratchDir dir;
        write_inputs(dir.path());
        write_earlier_outputs(dir.path());
        e.spoil(dir.path());
        // Listed after spoil has run, so that only changes made by the program itself count.
        const auto before = folder_entries(dir.path());
        const RunResult r = run_feltra(dir.path(), "--no-preview " + e.args);
        EXPECT_EQ(r.status, e.status);
        EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
        // The separator would mean that the run got past loading its inputs and went on to render.
        EXPECT_EQ(r.out.find("///////"), std::string::npos);
        EXPECT_EQ(folder_entries(dir.path()), before);
        // Compared inside EXPECT_TRUE so that a failure doesn't print a whole video.
        EXPECT_TRUE(read_file(dir / "deneme2.avi") == earlier_video) << "the video was replaced";
        // One example puts a folder in the place of this file, which leaves no text to compare.
        if (fs::is_regular_file(dir / "start_frames.txt")) {
            EXPECT_EQ(read_file(dir / "start_frames.txt"), earlier_start_frames);
        }
    }
}

TEST(FeltraRun, CommandLine) {
    // Stdout is compared only at its start, since the usage text and version may change, but
    // stderr has to match in full. An empty out_starts matches any output.
    struct example {
        std::string args;
        int status;
        std::string out_starts;  // start of stdout
        std::string err;         // stderr, whole
    };
    const example examples[] = {
        {"--help", 0, "usage: feltra", ""},
        {"-h", 0, "usage: feltra", ""},
        {"--version", 0, "feltra ", ""},
        {"--fast", 2, "", "feltra: unknown option '--fast' (try 'feltra --help')\n"},
        {"--output", 2, "", "feltra: option '--output' needs a value (try 'feltra --help')\n"},
        {"--output -", 2, "", "feltra: --output -: standard output carries the console lines (try 'feltra --help')\n"},
        {"--output ''", 2, "", "feltra: option '--output' needs a value (try 'feltra --help')\n"},
        {"--codec MJP", 2, "",
         "feltra: option '--codec' needs a four-character code such as MJPG, not 'MJP' (try 'feltra --help')\n"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.args);
        // The folder has no inputs, so these answers must come from the command line alone, before
        // a file is looked for.
        ScratchDir dir;
        const RunResult r = run_feltra(dir.path(), e.args);
        EXPECT_EQ(r.status, e.status);
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(r.out.rfind(e.out_starts, 0), 0u) << r.out;
        EXPECT_EQ(r.err, e.err);
        EXPECT_TRUE(folder_entries(dir.path()).empty());
    }
}

// A symlinked output is followed: its target gets the new file, the link
// stays. A FIFO is written in place as the frames come, and one that cannot
// take the container stays as it was.
TEST(FeltraRun, ALinkIsFollowedAndAFifoWrittenInPlace) {
    // The links sit in dir and their targets in elsewhere, so a link replaced by a regular file
    // and a target left unwritten are noticed separately.
    ScratchDir dir, elsewhere;
    write_inputs(dir.path());
    write_earlier_outputs(elsewhere.path(), "kept.avi");
    fs::create_symlink(elsewhere / "kept.avi", dir / "deneme2.avi");
    fs::create_symlink(elsewhere / "start_frames.txt", dir / "start_frames.txt");
    ASSERT_EQ(run_feltra(dir.path(), "--no-preview").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "deneme2.avi"));
    EXPECT_TRUE(fs::is_symlink(dir / "start_frames.txt"));
    EXPECT_EQ(decoded_frames(elsewhere / "kept.avi"), 8248);
    EXPECT_EQ(read_file(elsewhere / "start_frames.txt"), "10\n20\n");
    // Nothing else may stay beside the targets, such as a temporary file from replacing them.
    EXPECT_EQ(folder_entries(elsewhere.path()), (std::vector<std::string>{"kept.avi", "start_frames.txt"}));

    ASSERT_EQ(::mkfifo((dir / "pipe.avi").c_str(), 0600), 0);
    // Opening a FIFO for writing waits for a reader, so cat has to be started first, in the
    // background. The status of feltra is saved before wait, which lets cat finish copy.avi before
    // the test decodes it and would otherwise overwrite $?.
    const RunResult r =
        run_shell(dir.path(), "cat pipe.avi >" + shell_quote((elsewhere / "copy.avi").string()) +
                                  " & env -u DISPLAY " + shell_quote(FELTRA_PATH) + " --no-preview --output pipe.avi; "
                                  "status=$?; wait; exit $status");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.avi"));
    EXPECT_EQ(decoded_frames(elsewhere / "copy.avi"), 8248);

    // MP4 cannot be streamed: refused, and the FIFO stays.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    // Here cat only keeps the FIFO open for reading. What arrives doesn't matter, as the run has
    // to be refused.
    const RunResult refused =
        run_shell(dir.path(), "cat pipe.mp4 >/dev/null & env -u DISPLAY " + shell_quote(FELTRA_PATH) +
                                  " --no-preview --output pipe.mp4; status=$?; wait; exit $status");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot write pipe.mp4"), std::string::npos) << refused.err;
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.mp4"));
}

}  // namespace
}  // namespace renderer
