// Whole runs of the feltra program in a temporary working directory.
#include "input_writers.h"
#include "test_dir.h"

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace renderer {
namespace {

struct run_result {
    int status;
    std::string out, err;
};

run_result run_feltra(const test_dir& dir, const std::string& args) {
    // No DISPLAY: a run must never wait for a key here. The console goes to
    // another folder so that the working directory holds only what feltra leaves.
    const test_dir logs;
    const std::string command = "cd '" + dir.path.string() + "' && env -u DISPLAY '" FELTRA_PATH "' " + args +
                                " >'" + (logs.path / "out").string() + "' 2>'" + (logs.path / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, logs.read("out"), logs.read("err")};
}

void write_inputs(const test_dir& dir) {
    dir.write("head_mov_time.dat", head_movement_bytes({{100, 104}, {104, 109}}));
    dir.write("recout_short", "#!MLF!#\n\"*/full.lab\"\n4000000 5000000 wave\n8000000 9000000 point\n.");
    dir.write("0.dat", "4 0 0 0\n20 20 -40 60\n0 0 0 0\n1 1 1 1\n2 2 2 2\n");
    dir.write("1.dat", "3 1 1 1\n-20 -20 40 -60\n5 5 5 5\n6 6 6 6\n");
}

std::vector<std::string> files_in(const test_dir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FeltraRun, HeadlessRenderWritesConsoleStartFramesAndAFullVideo) {
    const test_dir dir;
    write_inputs(dir);
    dir.write("deneme2.avi", "an earlier video");
    const run_result r = run_feltra(dir, "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0.dat\n1.dat\n-40,60\n0,0\n1,1\n2,2\n///////\n4.000000\n4.160000\n");
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("start_frames.txt"), "10\n20\n");
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"0.dat", "1.dat", "deneme2.avi",
                                                        "head_mov_time.dat", "recout_short", "start_frames.txt"}));

    cv::VideoCapture video((dir.path / "deneme2.avi").string());
    ASSERT_TRUE(video.isOpened());
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 8248);
    EXPECT_EQ(video.get(cv::CAP_PROP_FPS), 25);
    int frames = 0;
    cv::Mat frame, first, head_down;
    while (video.read(frame)) {
        ASSERT_EQ(frame.size(), cv::Size(360, 288));
        if (frames == 0) first = frame.clone();
        if (frames == 101) head_down = frame.clone();  // head two pixels down
        ++frames;
    }
    EXPECT_EQ(frames, 8248);
    // Rest pose: a flesh head centre, black corner (allowing for compression).
    EXPECT_LT(cv::norm(cv::Vec3d(first.at<cv::Vec3b>(100, 180)), cv::Vec3d(83, 93, 157)), 12);
    EXPECT_LT(cv::norm(cv::Vec3d(first.at<cv::Vec3b>(0, 0))), 12);
    EXPECT_GT(cv::norm(first, head_down, cv::NORM_L1), 0);
}

TEST(FeltraRun, WithoutPreviewNoLabelsAndANamedOutputAndCodec) {
    const test_dir dir;
    dir.write("head_mov_time.dat", "");
    dir.write("recout_short", "#!MLF!#\n\"*/full.lab\"\n.");
    const run_result r = run_feltra(dir, "--no-preview --output out.avi --codec XVID");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "///////\n");
    EXPECT_EQ(dir.read("start_frames.txt"), "");
    cv::VideoCapture video((dir.path / "out.avi").string());
    ASSERT_TRUE(video.isOpened());
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 8248);
    EXPECT_EQ(static_cast<int>(video.get(cv::CAP_PROP_FOURCC)), cv::VideoWriter::fourcc('X', 'V', 'I', 'D'));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "deneme2.avi"));
}

TEST(FeltraRun, BadInputOrOutputFailsWithAMessageAndLeavesNoVideo) {
    struct example {
        const char* what;
        std::function<void(const test_dir&)> spoil;
        std::string args;
        std::string message;  // part of stderr
    };
    const example examples[] = {
        {"missing recognition output", [](const test_dir& d) { std::filesystem::remove(d.path / "recout_short"); },
         "", "recout_short"},
        {"missing head movements", [](const test_dir& d) { std::filesystem::remove(d.path / "head_mov_time.dat"); },
         "", "head_mov_time.dat"},
        {"missing trajectory", [](const test_dir& d) { std::filesystem::remove(d.path / "1.dat"); }, "", "1.dat"},
        {"short trajectory", [](const test_dir& d) { d.write("1.dat", "3 0 0 0 1 2 3 4"); }, "", "1.dat"},
        {"negative row count", [](const test_dir& d) { d.write("0.dat", "-2 0 0 0"); }, "", "0.dat"},
        {"output folder missing", [](const test_dir&) {}, "--output no/such/dir/v.avi", "no/such/dir/v.avi"},
        {"unknown codec", [](const test_dir&) {}, "--codec QQQQ", "deneme2.avi"},
        {"codec not four characters", [](const test_dir&) {}, "--codec MJPEG", "MJPEG"},
        {"unknown option", [](const test_dir&) {}, "--fast", "--fast"},
    };
    for (const example& e : examples) {
        const test_dir dir;
        write_inputs(dir);
        e.spoil(dir);
        const auto before = files_in(dir);
        const run_result r = run_feltra(dir, "--no-preview " + e.args);
        EXPECT_NE(r.status, 0) << e.what;
        EXPECT_NE(r.err.find(e.message), std::string::npos) << e.what << ": " << r.err;
        EXPECT_EQ(r.out.find("///////"), std::string::npos) << e.what;
        std::vector<std::string> after = files_in(dir);
        std::erase(after, "start_frames.txt");
        EXPECT_EQ(after, before) << e.what;
    }
}

TEST(FeltraRun, HelpPrintsTheUsage) {
    const test_dir dir;
    const run_result r = run_feltra(dir, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: feltra", 0), 0u) << r.out;
}

}  // namespace
}  // namespace renderer
