// lumeo's assisted mode, undo, CSV and skin model maker, run headless from
// event files as a user runs them.
#include "tracker/testing/synthetic_video.h"
#include "tracker/tracker.h"

#include "base/testing/test_support.h"
#include "ui/events.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace base::testing;
using ui::operator_event;
namespace synthetic = tracker::synthetic;

const std::string lumeo = LUMEO_PATH;
using events = std::vector<operator_event>;

// The left operand is taken by value, so appending to it leaves the caller's events unchanged and
// sessions can be built up from shared pieces such as start and end.
events operator+(events a, const events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Repeats a whole sequence, not just single events; zero times gives an empty session.
events repeat(const events& e, int times) {
    events all;
    for (int i = 0; i < times; ++i) all = all + e;
    return all;
}
// The code -1 stands for a wait that ended without a key, which lets an assisted session move on
// unattended. These constants must stay above start and end, which are initialised from space in
// order of definition.
const operator_event space = ui::key_event(32), timed_out = ui::key_event(-1), backspace = ui::key_event(8);
const events start = {space, space};  // skin mask, keep the proposal
const events end = {space};

// 12 frames, the hands at (80,140) moving 4 px a frame right and (240,120)
// moving 4 px a frame down: at (40 + 2k, 70) and (120, 60 + 2k) half size.
synthetic::video_plan take1_plan() {
    synthetic::video_plan plan;
    plan.hands = {{{80, 140}, {4, 0}}, {{240, 120}, {0, 4}}};
    return plan;
}

// Lays out the folder the runs expect: the model at its top, the video and the list that names it
// under videos/. The list holds the bare file name, not the path from the top folder.
void make_folder(const fs::path& dir, const synthetic::video_plan& plan) {
    fs::create_directories(dir / "videos");
    synthetic::write_video((dir / "videos/take1.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    tracker::write_video_list((dir / "videos/list.txt").string(), {"take1.avi"});
}

// The session goes to events.txt in the folder and is passed by its relative name. A second replay
// in the same folder replaces that file and the results under videos/, so a test comparing two
// runs has to read the first run's files in between.
RunResult replay(const fs::path& dir, const events& session, std::vector<std::string> args) {
    ui::write_events((dir / "events.txt").string(), session);
    args.insert(args.end(), {"--replay", "events.txt", "--no-record"});
    return run(dir, lumeo, args);
}

// One row per line and one number per field. Text that is no number becomes 0 because strtod
// reports nothing here, so a header line has to be cut off first. A newline at the end adds no
// row: "1 2\n3 4\n" gives two rows of two.
std::vector<std::vector<double>> numbers(const std::string& text, char separator) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (std::string field; std::getline(fields, field, separator);) row.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

class LumeoAssist : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and takes DISPLAY out of the environment, so
    // that the runs cannot lean on a screen.
    static void SetUpTestSuite() { ::unsetenv("DISPLAY"); }
};

// The right hand's search done here, apart from the tracker: the left
// hand's window (rows -15..24, columns -10..9), clipped to the image, the
// mean rounded half to even, the centre kept when no pixel is skin.
cv::Point search(const cv::Mat& ycrcb, const tracker::skin_model& model, cv::Point centre) {
    long count = 0, sum_x = 0, sum_y = 0;
    for (int row = centre.y - 15; row < centre.y + 25; ++row)
        for (int col = centre.x - 10; col < centre.x + 10; ++col) {
            // Clipping is done pixel by pixel: positions outside are skipped, so a window half out
            // of the picture averages just the part inside it.
            if (row < 0 || col < 0 || row >= ycrcb.rows || col >= ycrcb.cols) continue;
            const cv::Vec3b p = ycrcb.at<cv::Vec3b>(row, col);
            // The squared distance from the model's mean, each channel divided by its own
            // variance; the two mixed terms of the covariance take no part. One standard deviation
            // off in both channels gives 1 + 1 = 2 and counts as skin, while 1.5 and 1 give 3.25
            // and do not.
            const double d1 = (p[1] - model.mean[0]) * (p[1] - model.mean[0]) / model.covariance[0];
            const double d2 = (p[2] - model.mean[1]) * (p[2] - model.mean[1]) / model.covariance[3];
            if (d1 + d2 >= 3.0) continue;
            ++count;
            sum_x += col;
            sum_y += row;
        }
    // Without this return an empty window would divide zero by zero below.
    if (count == 0) return centre;
    return {cvRound(double(sum_x) / count), cvRound(double(sum_y) / count)};
}

TEST_F(LumeoAssist, SessionWithoutInputTracksBothHandsBySkinSearch) {
    ScratchDir dir;
    make_folder(dir.path(), take1_plan());
    // A video of 12 frames yields 11 tracked rows: one timed-out wait for each of frames 0 to 10,
    // and the space in end for the last frame.
    const RunResult result = replay(dir.path(), start + repeat({timed_out}, 11) + end, {"--assist"});
    ASSERT_EQ(result.status, 0) << result.err;

    const tracker::skin_model model = synthetic::matching_skin_model();
    cv::VideoCapture capture((dir / "videos/take1.avi").string(), cv::CAP_FFMPEG);
    cv::Point hands[2] = {{40, 70}, {120, 60}};  // the proposal
    // Each hand has a filter of its own, set to the proposed position before the first predict, so
    // that frame 0 is already filtered like the later ones.
    cv::KalmanFilter filters[2] = {tracker::make_hand_filter(), tracker::make_hand_filter()};
    cv::Mat measurement = cv::Mat::zeros(2, 1, CV_32F), frame, half, ycrcb;
    std::string expected;
    for (int h = 0; h < 2; ++h) tracker::reset_filter(filters[h], hands[h]);
    for (int k = 0; k < 11; ++k) {
        ASSERT_TRUE(capture.read(frame));
        // Clicks, windows and the feature file are in half-size pixels, so the 320x240 frame is
        // reduced to 160x120 before the search.
        cv::pyrDown(frame, half, cv::Size(frame.cols / 2, frame.rows / 2));
        // The conversion has to match the one behind the model's numbers. chroma() below uses the
        // same code, and its results are compared with a model lumeo makes, so the two belong
        // together.
        cv::cvtColor(half, ycrcb, cv::COLOR_RGB2YCrCb);
        for (int h = 0; h < 2; ++h) {
            filters[h].predict();
            // The window is centred on the hand's last measured position, not on the filter's
            // prediction; the filter smooths what is written but does not steer the search. The
            // order predict, search, correct is part of the expected output.
            hands[h] = search(ycrcb, model, hands[h]);
            tracker::correct_filter(filters[h], measurement, hands[h]);
        }
        char line[256];
        const cv::Mat &l = filters[0].statePost, &r = filters[1].statePost;
        // The text is compared as a whole further down, so format, column order (x, y and the two
        // velocities, left hand first) and six decimals must equal those of the feature file.
        std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f %f\n", l.at<float>(0), l.at<float>(1), l.at<float>(2),
                      l.at<float>(3), r.at<float>(0), r.at<float>(1), r.at<float>(2), r.at<float>(3));
        expected += line;
    }
    // The last row is frame 10, where the right hand is at 60 + 2 * 10 = 80. This guards against a
    // case in which tracker and test agree on a hand that stood still.
    EXPECT_EQ(hands[1], cv::Point(120, 80)) << "the right hand was followed down";
    EXPECT_EQ(read_file(dir / "videos/take1.txt"), expected);
    EXPECT_EQ(result.out.find("Give right hand position"), std::string::npos) << "no click is asked for";
}

// Frames done wrong and taken back with Backspace leave the files of a
// session in which they were done right the first time.
TEST_F(LumeoAssist, UndoLeavesTheFilesOfTheCleanSession) {
    // Clicks the right hand's true centre in frame k at half size, then accepts the frame: frame 3
    // gives (120, 66).
    const auto click_right = [](int k) { return events{ui::click_event(120, 60 + 2 * k), space}; };
    // Covers frames from up to but not including to, so that plain(0, 5), plain(5, 8) and plain(8,
    // 11) join into the clean plain(0, 11).
    const auto plain = [&](int from, int to) {
        events e;
        for (int k = from; k < to; ++k) e = e + click_right(k);
        return e;
    };
    // A click far from the hand and its acceptance finish one frame wrongly, so one Backspace
    // takes back one such pair. Two pairs in a row need two.
    const events wrong = {ui::click_event(5, 5), space};
    synthetic::video_plan long_plan;
    long_plan.frames = 80;
    // One pixel a frame keeps both hands in the picture for 80 frames: the right hand ends at 120
    // + 79 = 199 of 240 rows. At the four pixels of take1_plan it would have left long before.
    long_plan.hands = {{{80, 140}, {1, 0}}, {{240, 120}, {0, 1}}};
    // In a case, both sessions must come to the same last frame with the same accepted positions;
    // they differ just in the detours. The long case steps with space where the shorter assisted
    // one lets waits time out.
    const struct {
        const char* name;
        synthetic::video_plan plan;
        std::vector<std::string> args;
        events clean, with_undo;
    } cases[] = {
        {"plain", take1_plan(), {},
         start + plain(0, 11) + end,
         // Backspace in the first frame does nothing; one undo; two in a row.
         start + events{backspace} + plain(0, 5) + wrong + events{backspace} + plain(5, 8) + wrong + wrong +
             events{backspace, backspace} + plain(8, 11) + end},
        {"assist", take1_plan(), {"--assist"},
         start + repeat({timed_out}, 11) + end,
         start + events{backspace, timed_out, timed_out, timed_out} +
             events{space, space, timed_out} +  // frame 3 paused and played again
             events{ui::click_event(5, 5), space, backspace, timed_out} +  // frame 4 corrected wrongly
             events{ui::rclick_event(0, 0), timed_out, space} +            // frame 5: the left hand
             events{ui::click_event(9, 9), space, backspace, backspace} +  // back to frame 4
             repeat({timed_out}, 7) + end},
        {"assist, --pace 0, undo past the frames kept", long_plan, {"--assist", "--pace", "0"},
         start + repeat({space}, 79) + end,
         start + repeat({space}, 75) + repeat({backspace}, 70) + repeat({space}, 74) + end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        make_folder(dir.path(), c.plan);
        auto args = c.args;
        args.push_back("--csv");
        const RunResult clean = replay(dir.path(), c.clean, args);
        ASSERT_EQ(clean.status, 0) << clean.err;
        // Both files are kept in memory here because the second session writes to the same names.
        const std::string features = read_file(dir / "videos/take1.txt"), csv = read_file(dir / "videos/take1.csv");
        // Checks that the clean session really went through the whole video. Otherwise two
        // sessions that both broke off early could leave equal files and pass.
        ASSERT_EQ(numbers(features, ' ').size(), static_cast<std::size_t>(c.plan.frames - 1));
        const RunResult undone = replay(dir.path(), c.with_undo, args);
        ASSERT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(read_file(dir / "videos/take1.txt"), features);
        EXPECT_EQ(read_file(dir / "videos/take1.csv"), csv);
    }
}

// The CSV holds the feature file's numbers in video pixels and seconds.
TEST_F(LumeoAssist, CsvIsTheFeatureFileInVideoPixelsAndSeconds) {
    ScratchDir dir;
    synthetic::video_plan plan = take1_plan();
    // A rate other than 25 makes the frame rate visible in the time and velocity columns: at 25
    // the factor 0.04 * fps would be 1 and a missing conversion would go unnoticed.
    plan.fps = 10;
    make_folder(dir.path(), plan);
    const RunResult result = replay(dir.path(), start + repeat({timed_out}, 11) + end, {"--assist", "--csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string csv = read_file(dir / "videos/take1.csv");
    ASSERT_EQ(csv.substr(0, csv.find('\n')), "frame,time_s,left_x,left_y,left_vx,left_vy,right_x,right_y,right_vx,right_vy");
    // The header is cut off first, since numbers() would turn it into a row of zeros.
    auto rows = numbers(csv.substr(csv.find('\n') + 1), ',');
    const auto features = numbers(read_file(dir / "videos/take1.txt"), ' ');
    ASSERT_EQ(rows.size(), features.size());
    // Positions double from half size to video pixels. A feature velocity times 0.04 is the step
    // per frame, times 2 in video pixels, times 10 frames a second. For a hand moving 4 video
    // pixels a frame: 50 * 0.04 = 2 half-size pixels, and 50 * 0.8 = 40 pixels a second.
    const double position = 2, velocity = 2 * 0.04 * 10;
    const double scale[8] = {position, position, velocity, velocity, position, position, velocity, velocity};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 10u);
        EXPECT_EQ(rows[i][0], double(i));
        EXPECT_NEAR(rows[i][1], i / 10.0, 1e-6);
        // Columns 0 and 1 of the CSV are frame and time, hence the shift by two. The comparison is
        // between printed numbers: six decimals in the feature file are off by up to 0.0000005,
        // doubled at most here, which the tolerance covers.
        for (int c = 0; c < 8; ++c) EXPECT_NEAR(rows[i][2 + c], features[i][c] * scale[c], 2e-5) << i << " " << c;
    }
    EXPECT_GT(rows.back()[6], 0) << "the left hand moves right";
}

// Three flat patches of known colour, so that the model's numbers follow
// from the pixel values: at half-size (20..59, 20..59), (100..139, 20..59)
// and (20..59, 80..119).
const cv::Scalar colour_a(90, 120, 200), colour_b(70, 100, 210), colour_c(100, 110, 180);

void write_patch_video(const fs::path& path) {
    // FFV1 is lossless, so the patches come back flat and the expected model can be computed from
    // the colours alone.
    cv::VideoWriter writer(path.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25, {320, 240});
    // ASSERT leaves just this helper, not the test that called it; the test would go on and fail
    // later for want of a video.
    ASSERT_TRUE(writer.isOpened());
    cv::Mat frame(240, 320, CV_8UC3, synthetic::background_bgr);
    cv::rectangle(frame, cv::Rect(40, 40, 80, 80), colour_a, cv::FILLED);
    cv::rectangle(frame, cv::Rect(200, 40, 80, 80), colour_b, cv::FILLED);
    cv::rectangle(frame, cv::Rect(40, 160, 80, 80), colour_c, cv::FILLED);
    // Three equal frames, numbered 0 to 2. The refusal test relies on frame 3 being the first that
    // does not exist.
    for (int k = 0; k < 3; ++k) writer.write(frame);
}

// Sends one pixel through the 8-bit conversion rather than applying a formula, so the expected
// values carry the same rounding to whole numbers as the pixels of a frame.
cv::Vec2d chroma(const cv::Scalar& bgr) {
    cv::Mat pixel(1, 1, CV_8UC3, bgr), converted;
    cv::cvtColor(pixel, converted, cv::COLOR_RGB2YCrCb);
    const cv::Vec3b c = converted.at<cv::Vec3b>(0, 0);
    return {double(c[1]), double(c[2])};
}

TEST_F(LumeoAssist, SkinModelIsTheChromaMeanAndCovarianceOfTheSamples) {
    ScratchDir dir;
    fs::create_directories(dir / "lab");
    // The sampled rectangles stay at least 5 half-size pixels inside their patches, so the
    // blending at patch edges when the frame is halved does not reach them.
    write_patch_video(dir / "lab/patches.avi");
    // 100 pixels of A in frame 2, 200 of B and 50 of C in frame 0, names
    // relative to the samples file.
    write_file(dir / "lab/samples.txt",
               "# skin\npatches.avi 2 25 25 10 10\n\npatches.avi 0 105 25 10 20\npatches.avi 0 30 90 5 10\n");
    const RunResult result = run(dir.path(), lumeo, {"--make-skin-model", "own.bin", "--samples", "lab/samples.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    const tracker::skin_model model = tracker::read_skin_model((dir / "own.bin").string());

    // The second number is the rectangle's area, the weight of its colour; together they make 350
    // pixels. It is a double, so that n / 350 below is not cut to zero.
    const std::pair<cv::Vec2d, double> parts[] = {{chroma(colour_a), 100}, {chroma(colour_b), 200}, {chroma(colour_c), 50}};
    cv::Vec2d mean(0, 0);
    for (const auto& [c, n] : parts) mean += c * (n / 350);
    double covariance[4] = {0, 0, 0, 0};
    // The patches are flat, so the whole spread lies between their colours. Index i runs through
    // the 2x2 matrix row by row, i / 2 the row and i % 2 the column: i = 1 pairs channel 0 with
    // channel 1. The sum is divided by 350, not 349.
    for (const auto& [c, n] : parts)
        for (int i = 0; i < 4; ++i) covariance[i] += (c[i / 2] - mean[i / 2]) * (c[i % 2] - mean[i % 2]) * n / 350;
    EXPECT_NEAR(model.mean[0], mean[0], 1e-9);
    EXPECT_NEAR(model.mean[1], mean[1], 1e-9);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(model.covariance[i], covariance[i], 1e-9) << i;
    // rfind from position 0 tests that the output starts with this text.
    EXPECT_EQ(result.out.rfind("own.bin: mean ", 0), 0u) << result.out;
}

TEST_F(LumeoAssist, SamplesThatMakeNoModelAreRefusedNamingTheLine) {
    // Line numbers in the messages count from 1. In the second case the first line is good and the
    // rectangle of the second ends at 150 + 20 = 170, past 160. The last case has no spread at
    // all, and a variance of zero could not serve as a divisor in the skin test.
    const struct {
        const char* samples;
        const char* message;
    } cases[] = {
        {"patches.avi 3 25 25 10 10\n", "samples.txt:1: patches.avi has no frame 3"},
        {"patches.avi 0 25 25 10 10\npatches.avi 0 150 100 20 20\n", "samples.txt:2: the rectangle reaches past the 160x120"},
        {"patches.avi 0 25 25 10\n", "samples.txt:1: expected 'VIDEO FRAME X Y W H'"},
        {"patches.avi 0 25 25 0 10\n", "samples.txt:1: W must be a whole number from 1"},
        {"missing.avi 0 1 1 2 2\n", "samples.txt:1: cannot open"},
        {"# nothing\n", "no samples"},
        {"patches.avi 0 25 25 10 10\n", "vary too little in colour"},  // one flat colour
    };
    // The folder and video serve all cases; just samples.txt is rewritten. The check that own.bin
    // is absent therefore also covers what earlier cases might have left behind.
    ScratchDir dir;
    write_patch_video(dir / "patches.avi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        write_file(dir / "samples.txt", c.samples);
        const RunResult result = run(dir.path(), lumeo, {"--make-skin-model", "own.bin", "--samples", "samples.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(dir / "own.bin"));
    }
}

// Rectangles dragged over the first frames are journalled; the journal
// replays to the model that a samples file of the same rectangles gives.
TEST_F(LumeoAssist, SelectedRectanglesReplayToTheModelOfTheSamplesFile) {
    ScratchDir dir;
    fs::create_directories(dir / "videos");
    write_patch_video(dir / "videos/a.avi");
    write_patch_video(dir / "videos/b.avi");
    tracker::write_video_list((dir / "videos/list.txt").string(), {"a.avi", "b.avi"});
    write_file(dir / "videos/samples.txt", "a.avi 0 25 25 10 10\nb.avi 0 105 25 10 20\nb.avi 0 30 90 5 10\n");
    // Just the exit status matters here: listed.bin is written again below from the list with the
    // fourth rectangle, before it is compared.
    ASSERT_EQ(run(dir.path(), lumeo, {"--make-skin-model", "listed.bin", "--samples", "videos/samples.txt"}).status, 0);
    // A rectangle reaching past the image counts with its part inside.
    const events selection = {ui::rect_event(25, 25, 10, 10), space, ui::rect_event(105, 25, 10, 20),
                              ui::rect_event(30, 90, 5, 10), ui::rect_event(150, 110, 30, 30), space};
    ui::write_events((dir / "selection.events").string(), selection);
    const RunResult result = run(dir.path(), lumeo, {"--make-skin-model", "selected.bin", "--replay", "selection.events",
                                                     "--record", "journal.events"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The journal keeps the rectangle as it was dragged, 30x30 and reaching out of the picture,
    // not the part that was counted.
    EXPECT_EQ(ui::read_events((dir / "journal.events").string()), selection);
    // The fourth line is the dragged rectangle cut to the 160x120 image: from (150, 110) there are
    // 10 columns and 10 rows left.
    write_file(dir / "videos/samples.txt",
               "a.avi 0 25 25 10 10\nb.avi 0 105 25 10 20\nb.avi 0 30 90 5 10\nb.avi 0 150 110 10 10\n");
    ASSERT_EQ(run(dir.path(), lumeo, {"--make-skin-model", "listed.bin", "--samples", "videos/samples.txt"}).status, 0);
    EXPECT_EQ(read_file(dir / "selected.bin"), read_file(dir / "listed.bin"));
}

// A model measured from the demo video's hands follows them as the bundled
// model does.
TEST_F(LumeoAssist, ModelMadeFromTheDemoHandsTracksTheDemo) {
    ScratchDir dir;
    const synthetic::video_plan plan = synthetic::demo_plan();
    make_folder(dir.path(), plan);
    std::string samples;
    // Three moments spread over the video, two hands each. A sample is the 12x12 square from 6
    // pixels before the centre to 5 after it, at half size like the rectangles of a samples file.
    for (int k : {0, 15, 30})
        for (const auto& hand : plan.hands) {
            const cv::Point c = hand.at(k) / 2;
            samples += "videos/take1.avi " + std::to_string(k) + " " + std::to_string(c.x - 6) + " " +
                       std::to_string(c.y - 6) + " 12 12\n";
        }
    write_file(dir / "samples.txt", samples);
    ASSERT_EQ(run(dir.path(), lumeo, {"--make-skin-model", "own.bin", "--samples", "samples.txt"}).status, 0);

    const events session = start + repeat({timed_out}, plan.frames - 1) + end;
    ASSERT_EQ(replay(dir.path(), session, {"--assist"}).status, 0);
    // Read before the next replay, which writes its features to the same file.
    const auto bundled = numbers(read_file(dir / "videos/take1.txt"), ' ');
    ASSERT_EQ(replay(dir.path(), session, {"--assist", "--skin-model", "own.bin"}).status, 0);
    const auto own = numbers(read_file(dir / "videos/take1.txt"), ' ');
    ASSERT_EQ(own.size(), bundled.size());
    for (std::size_t i = 0; i < own.size(); ++i)
        for (int c : {0, 1, 4, 5}) EXPECT_NEAR(own[i][c], bundled[i][c], 1.5) << "frame " << i << " column " << c;
    // The last row belongs to frame plan.frames - 2, as the final frame gives none. Halving brings
    // the true centre to the feature file's scale.
    const cv::Point right_end = plan.hands[1].at(plan.frames - 2) / 2;
    EXPECT_NEAR(own.back()[4], right_end.x, 3);
    EXPECT_NEAR(own.back()[5], right_end.y, 3);
}

// OpenPose's file of one frame: the person's right hand (the picture's left)
// and left hand around the given centres, full-size pixels, with a keypoint
// too unsure to count far off.
std::string openpose_frame(cv::Point picture_left, cv::Point picture_right) {
    const auto hand = [](cv::Point c) {
        std::string keypoints = "[0,0,0]";
        // A negative x asks for a hand that was not found, written as a single keypoint of zero
        // confidence.
        if (c.x < 0) return keypoints;
        keypoints = "[";
        // Two confident keypoints lie evenly about the centre: 84 becomes 82 and 86, whose middle
        // is 84 again.
        keypoints += std::to_string(c.x - 2) + "," + std::to_string(c.y) + ",0.9,";
        keypoints += std::to_string(c.x + 2) + "," + std::to_string(c.y) + ",0.8,900,900,0.1]";
        return keypoints;
    };
    std::string text = R"({"version":1.3,"people":[{"person_id":[-1],"hand_right_keypoints_2d":)";
    text += hand(picture_left);
    text += R"(,"hand_left_keypoints_2d":)";
    text += hand(picture_right);
    text += "}]}";
    return text;
}

// Hands proposed from a file take the place of the skin search, in the first
// frame and in tracked frames, as if the operator had clicked them there;
// frames without a row keep lumeo's own. CSV and OpenPose alike, and the
// journal replays to the same features.
TEST_F(LumeoAssist, ProposalsFromAFileAreTakenAsCorrectionsWouldBe) {
    const operator_event other_key = ui::key_event('x');
    const auto click = ui::click_event, rclick = ui::rclick_event;
    // Full-size pixels: frame 0 both hands, frame 4 the left, frame 7 the right.
    ScratchDir corrected;
    make_folder(corrected.path(), take1_plan());
    // The key other than space turns the proposal down, so both starting points are clicked, left
    // then right. Frame 0 is then corrected on both hands (a right click sets the left hand),
    // frames 1 to 3 pass, 4 is corrected, 5 and 6 pass, 7 is corrected and 8 to 10 pass, which
    // makes 11 frames. Clicks are half the file's numbers: 300,200 becomes 150,100.
    const events by_hand = events{space, other_key, click(42, 71), space, click(118, 59), space} +
                           events{rclick(42, 71), click(118, 59), space} + repeat({timed_out}, 3) +
                           events{rclick(50, 50), space} + repeat({timed_out}, 2) + events{click(150, 100), space} +
                           repeat({timed_out}, 3) + end;
    ASSERT_EQ(replay(corrected.path(), by_hand, {"--assist"}).status, 0);
    const std::string expected = read_file(corrected / "videos/take1.txt");

    const auto csv = [](const fs::path& dir) {
        write_file(dir / "take1.hands.csv", "frame,hand,x,y,score\n0,left,84,142,0.9\n0,right,236,118,0.9\n"
                                            "4,left,100,100,0.8\n7,right,300,200,0.7\n");
        // The braces are filled in with the video's name without its extension, giving
        // take1.hands.csv.
        return std::string("{}.hands.csv");
    };
    const auto openpose = [](const fs::path& dir) {
        fs::create_directories(dir / "op");
        write_file(dir / "op/take1_000000000000_keypoints.json", openpose_frame({84, 142}, {236, 118}));
        write_file(dir / "op/take1_000000000004_keypoints.json", openpose_frame({100, 100}, {-1, -1}));
        // A frame in which nobody was found and, below, a picture among the keypoint files must
        // both leave the result as it is.
        write_file(dir / "op/take1_000000000005_keypoints.json", R"({"version":1.3,"people":[]})");
        write_file(dir / "op/take1_000000000007_keypoints.json", openpose_frame({-1, -1}, {300, 200}));
        write_file(dir / "op/take1_000000000007_rendered.png", "not keypoints");
        return std::string("op");
    };
    // The two lambdas have different types; wrapping them in one std::function type lets them
    // share the list.
    for (const auto& [form, write] : {std::pair{"CSV", std::function<std::string(const fs::path&)>(csv)},
                                      std::pair{"OpenPose", std::function<std::string(const fs::path&)>(openpose)}}) {
        SCOPED_TRACE(form);
        ScratchDir dir;
        make_folder(dir.path(), take1_plan());
        const std::string proposals = write(dir.path());
        ui::write_events((dir / "events.txt").string(), start + repeat({timed_out}, 11) + end);
        const RunResult live = run(dir.path(), lumeo,
                                   {"--assist", "--proposals", proposals, "--replay", "events.txt", "--record", "j"});
        ASSERT_EQ(live.status, 0) << live.err;
        EXPECT_EQ(read_file(dir / "videos/take1.txt"), expected);
        EXPECT_NE(read_file(dir / "j").find("# proposals "), std::string::npos);

        // Removed so that the comparison below cannot pass on the file the live run left.
        fs::remove(dir / "videos/take1.txt");
        const RunResult replayed =
            run(dir.path(), lumeo, {"--assist", "--proposals", proposals, "--replay", "j", "--no-record"});
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(read_file(dir / "videos/take1.txt"), expected);
    }
}

// A proposals file that cannot be used stops the run before any video,
// naming the file and the line.
TEST_F(LumeoAssist, ProposalsThatCannotBeReadAreRefusedBeforeAnything) {
    ScratchDir dir;
    make_folder(dir.path(), take1_plan());
    write_file(dir / "bad.csv", "frame,hand,x,y,score\n0,left,1,2,1\n1,middle,1,2,1\n");
    fs::create_directories(dir / "empty");
    // Status 1 is for input that cannot be used, status 2 for a command line that makes no sense.
    // The last case names the same bad file but is refused for its missing option, so that check
    // comes before the file's contents are reported.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--assist", "--proposals", "bad.csv"}, 1, "lumeo: bad.csv:3: hand must be left or right, not 'middle'\n"},
        {{"--assist", "--proposals", "{}.csv"}, 1, "lumeo: cannot open take1.csv: No such file or directory\n"},
        {{"--assist", "--proposals", "empty"}, 1,
         "lumeo: empty: no OpenPose files NAME_<FRAME>_keypoints.json in this folder\n"},
        {{"--proposals", "bad.csv"}, 2, "lumeo: --proposals needs --assist (try 'lumeo --help')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 1]);
        const RunResult r = replay(dir.path(), start + end, c.args);
        EXPECT_EQ(r.status, c.status);
        // The whole error output is compared, so an additional warning would fail the test as
        // well.
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(dir / "videos/take1.txt"));
    }
}

TEST_F(LumeoAssist, CommandLineRefusesBadValuesAndHelpListsTheKeysOfBothModes) {
    ScratchDir dir;
    // The folder is empty, so the refusals do not depend on there being a video or a model. The
    // last pair is a samples file given without asking for a model.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--pace", "-1"}, {"--pace", "fast"}, {"--zoom", "0"}, {"--samples", "s.txt"}}) {
        const RunResult result = run(dir.path(), lumeo, args);
        EXPECT_EQ(result.status, 2) << args[0] << " " << args[1] << ": " << result.err;
    }
    const RunResult help = run(dir.path(), lumeo, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The last text contains a line break, so it also fixes where the help wraps; rewording or
    // reflowing that passage means changing it here too.
    for (const char* text : {"Keys, plain mode", "Keys, --assist", "Backspace", "space pauses", "right\nclick"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace
