// lumeo --assist --blobs on generated videos: the cases where following a
// hand by a fixed window fails (a fast hand, crossing hands, a large frame,
// a skin-coloured face), and the simulated annotator whose journal replays
// to the same files.
#include "tracker/hand_finder.h"
#include "tracker/reference_tracks.h"
#include "tracker/testing/synthetic_video.h"
#include "tracker/testing/reference_csv.h"
#include "tracker/tracker.h"

#include "base/messages.h"
#include "base/testing/test_support.h"
#include "ui/events.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace base::testing;
namespace synthetic = tracker::synthetic;

const std::string lumeo = LUMEO_PATH;

// Rows of lumeo's CSV: left and right hand in video pixels per tracked frame.
std::vector<std::array<cv::Point2d, 2>> csv_hands(const std::string& text) {
    std::vector<std::array<cv::Point2d, 2>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<double> v;
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, ',');) v.push_back(std::strtod(f.c_str(), nullptr));
        rows.push_back({cv::Point2d(v[2], v[3]), cv::Point2d(v[6], v[7])});
    }
    return rows;
}

void make_folder(const fs::path& dir, const synthetic::video_plan& plan, const std::string& reference) {
    fs::create_directories(dir / "videos");
    synthetic::write_video((dir / "videos/take1.avi").string(), plan);
    synthetic::write_skin_model((dir / "statistics.bin").string());
    tracker::write_video_list((dir / "videos/list.txt").string(), {"take1.avi"});
    write_file(dir / "reference.csv", reference);
}

// A session nobody corrects: the annotator has no reference row to click.
RunResult unattended(const fs::path& dir, const synthetic::video_plan& plan, std::vector<std::string> mode) {
    make_folder(dir, plan, "frame,hand,x,y,score\n");
    mode.insert(mode.end(), {"--assist", "--csv", "--reference-tracks", "reference.csv", "--no-record"});
    return run(dir, lumeo, mode);
}

class LumeoBlobs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::unsetenv("DISPLAY"); }
};

struct following_case {
    const char* name;
    synthetic::video_plan plan;
    double tolerance;  // video pixels
};

synthetic::video_plan plan_of(cv::Size size, int frames, int side, std::vector<synthetic::hand_path> hands) {
    synthetic::video_plan plan;
    plan.size = size;
    plan.frames = frames;
    plan.hand_side = side;
    plan.hands = std::move(hands);
    return plan;
}

// Each hand followed on its own square in every frame, the two never on
// one blob: a hand faster than the fixed window is wide, two hands that
// touch as they pass, and a 1280x720 video whose hands are too large for
// the first frame's fixed blob sizes.
TEST_F(LumeoBlobs, FollowsEachHandOnItsOwnSquare) {
    const following_case cases[] = {
        {"fast hand", plan_of({320, 240}, 10, 40, {{{40, 190}, {26, -3}}, {{270, 50}, {0, 0}}}), 12},
        // While the squares touch they are one blob: each hand is then
        // measured in its part of it.
        {"hands crossing", plan_of({320, 240}, 16, 40, {{{70, 100}, {10, 0}}, {{250, 140}, {-10, 0}}}), 24},
        {"1280x720", plan_of({1280, 720}, 8, 120, {{{300, 400}, {4, 2}}, {{900, 300}, {-4, 2}}}), 12},
    };
    for (const following_case& c : cases) {
        ScratchDir dir;
        const RunResult result = unattended(dir.path(), c.plan, {"--blobs"});
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
        const auto rows = csv_hands(read_file(dir / "videos/take1.csv"));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.plan.frames - 1)) << c.name;
        for (std::size_t k = 0; k < rows.size(); ++k)
            for (int h = 0; h < 2; ++h)
                EXPECT_LE(cv::norm(rows[k][h] - cv::Point2d(c.plan.hands[h].at(int(k)))), c.tolerance)
                    << c.name << ": frame " << k << (h == 0 ? " left" : " right") << " hand at " << rows[k][h];
    }
}

// The same fast hand is lost by the fixed window: the case above shows the
// blob finder's work, not an easy video.
TEST_F(LumeoBlobs, FixedWindowLosesTheFastHand) {
    ScratchDir dir;
    const auto plan = plan_of({320, 240}, 10, 40, {{{40, 190}, {26, -3}}, {{270, 50}, {0, 0}}});
    ASSERT_EQ(unattended(dir.path(), plan, {}).status, 0);
    const auto rows = csv_hands(read_file(dir / "videos/take1.csv"));
    EXPECT_GT(cv::norm(rows.back()[0] - cv::Point2d(plan.hands[0].at(int(rows.size()) - 1))), 50);
}

// The annotator clicks a hand only in frames with a reference row and only
// where the proposal is off by more than R; its clicks land in the journal,
// and the journal alone replays to the same feature file and CSV.
TEST_F(LumeoBlobs, AnnotatorClicksAreJournalledAndReplayToTheSameFiles) {
    ScratchDir dir;
    const auto plan = plan_of({320, 240}, 10, 40, {{{80, 120}, {4, 0}}, {{240, 120}, {0, 4}}});
    // Frame 3 marks the left hand 24 px right of the square's centre (at
    // 92,120), frame 6 24 px left of it (at 104,120): both are corrections
    // (R = 15), and frame 5, marked where the first correction put the
    // hand on its square, is none.
    const auto shift = [](int k, int h) { return h == 0 && k == 3 ? cv::Point(24, 0) : h == 0 && k == 6 ? cv::Point(-24, 0) : cv::Point(); };
    make_folder(dir.path(), plan, tracker::testing::reference_csv(plan, [](int k) { return k == 3 || k == 5 || k == 6; },
                                                                  [&shift](int k, int h) { return k == 5 && h == 0 ? cv::Point(24, 0) : shift(k, h); }));
    const RunResult result = run(dir.path(), lumeo, {"--assist", "--blobs", "--csv", "--reference-tracks", "reference.csv",
                                                     "--correct-beyond", "15", "--record", "journal.events"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto events = ui::read_events((dir / "journal.events").string());
    std::vector<ui::operator_event> clicks;
    for (const auto& e : events)
        if (e.type != ui::operator_event::kind::key) clicks.push_back(e);
    const std::vector<ui::operator_event> expected = {ui::rclick_event(58, 60), ui::rclick_event(40, 60)};
    EXPECT_EQ(clicks, expected);
    const auto rows = csv_hands(read_file(dir / "videos/take1.csv"));
    EXPECT_EQ(rows[3][0], cv::Point2d(116, 120)) << "a corrected hand is where it was clicked";

    const std::string features = read_file(dir / "videos/take1.txt"), csv = read_file(dir / "videos/take1.csv");
    const RunResult again = run(dir.path(), lumeo, {"--assist", "--blobs", "--csv", "--replay", "journal.events", "--no-record"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(dir / "videos/take1.txt"), features);
    EXPECT_EQ(read_file(dir / "videos/take1.csv"), csv);
}

// A corrected frame taken back with Backspace leaves the files of the
// session in which it was never corrected: the finder's own memory of the
// correction is undone too.
TEST_F(LumeoBlobs, UndoLeavesTheFilesOfTheCleanSession) {
    const auto plan = plan_of({320, 240}, 10, 40, {{{40, 190}, {26, -3}}, {{270, 50}, {0, 0}}});
    const auto timed_out = ui::key_event(-1), space = ui::key_event(32), backspace = ui::key_event(8);
    std::vector<ui::operator_event> clean = {space, space}, undone = {space, space};
    for (int k = 0; k < 9; ++k) clean.push_back(timed_out);
    for (int k = 0; k < 3; ++k) undone.push_back(timed_out);
    // Frame 3: the left hand clicked 10 px right of its square's centre
    // (59,90), which the finder keeps as an offset; frame 4 takes it back.
    undone.insert(undone.end(), {ui::rclick_event(69, 90), ui::key_event(13), backspace});
    for (int k = 0; k < 6; ++k) undone.push_back(timed_out);
    clean.push_back(space);
    undone.push_back(space);
    std::string files[2];
    for (int i = 0; i < 2; ++i) {
        ScratchDir dir;
        make_folder(dir.path(), plan, "frame,hand,x,y,score\n");
        ui::write_events((dir / "events.txt").string(), i == 0 ? clean : undone);
        const RunResult result = run(dir.path(), lumeo, {"--assist", "--blobs", "--csv", "--replay", "events.txt", "--no-record"});
        ASSERT_EQ(result.status, 0) << result.err;
        files[i] = read_file(dir / "videos/take1.txt") + read_file(dir / "videos/take1.csv");
    }
    EXPECT_EQ(files[1], files[0]);
}

// n accepts frames unseen up to the next flagged one: the fast hand leaves
// the picture in frame 12, which is flagged and waits, while frame 5, where
// the still hand is 30 px off its reference, plays by unclicked. The annotator takes
// over after the replayed n and clicks only where it is asked.
TEST_F(LumeoBlobs, NextFlaggedKeySkipsToTheFrameWhereAHandIsLost) {
    ScratchDir dir;
    const auto plan = plan_of({320, 240}, 14, 40, {{{40, 190}, {26, -3}}, {{270, 50}, {0, 0}}});
    const auto shift = [](int k, int h) { return h == 1 && (k == 5 || k == 12) ? cv::Point(0, 30) : cv::Point(); };
    make_folder(dir.path(), plan, tracker::testing::reference_csv(plan, [](int) { return true; }, shift));
    ui::write_events((dir / "events.txt").string(), {ui::key_event(32), ui::key_event(32), ui::key_event('n')});
    const RunResult result = run(dir.path(), lumeo, {"--assist", "--blobs", "--replay", "events.txt", "--reference-tracks",
                                                     "reference.csv", "--record", "journal.events"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string journal = read_file(dir / "journal.events");
    // In frame 12 the hands have passed each other in x, so the reference
    // names them the other way round and both are corrected.
    std::vector<std::string> corrected;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# annotator", 0) == 0) corrected.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(corrected, std::vector<std::string>({"12", "12"})) << journal;
}

// A skin-coloured face beside the right hand's path: with its box masked the
// right hand is not pulled onto it.
TEST(HandFinder, FaceBoxIsKeptOutOfTheSkin) {
    cv::Mat image(120, 160, CV_8UC3, synthetic::background_bgr), ycrcb;
    cv::rectangle(image, cv::Rect(20, 50, 20, 20), synthetic::skin_bgr, cv::FILLED);   // hand
    cv::rectangle(image, cv::Rect(100, 20, 40, 50), synthetic::skin_bgr, cv::FILLED);  // face
    tracker::convert_colour(image, ycrcb);
    const cv::Rect face(95, 15, 50, 60);
    for (const bool masked : {false, true}) {
        tracker::hand_finder finder;
        tracker::open_hand_finder(finder, synthetic::matching_skin_model(), "no-such-cascade.xml");
        tracker::start_video(finder, image);
        if (masked) finder.faces = {face};
        finder.tracks[1].lost_frames = 1;  // the right hand looks a little wider
        const auto found = tracker::find_hands(finder, image, ycrcb, {cv::Point2f(30, 60), cv::Point2f(92, 50)});
        EXPECT_EQ(face.contains(found.point[1]), !masked) << found.point[1];
        EXPECT_LE(cv::norm(cv::Point2d(found.point[0]) - cv::Point2d(30, 60)), 2);
    }
}

TEST_F(LumeoBlobs, MissingFaceCascadeWarnsAndTracks) {
    ScratchDir dir;
    const auto plan = plan_of({320, 240}, 4, 40, {{{80, 120}, {0, 0}}, {{240, 120}, {0, 0}}});
    const RunResult result = unattended(dir.path(), plan, {"--blobs", "--face-cascade", "missing.xml"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("lumeo: warning: cannot load the face detector missing.xml"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::exists(dir / "videos/take1.txt"));
}

TEST(HandFinder, NextFlaggedFrameSkipsUnflaggedOnes) {
    tracker::hand_finder finder;
    finder.flags = {0, 1, 0, 0, 2, 0};
    EXPECT_EQ(tracker::next_flagged_frame(finder, -1), 1);
    EXPECT_EQ(tracker::next_flagged_frame(finder, 1), 4);
    EXPECT_EQ(tracker::next_flagged_frame(finder, 4), -1);
}

TEST(ReferenceTracks, RowsThatAreNoReferenceAreRefusedNamingTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"frame,hand,x,y,score\n3,up,1,2,1\n", "ref.csv:2: the hand is 'up'"},
        {"3,left,1,2,1\n3,left,4,5,1\n", "ref.csv:2: frame 3 has its left hand twice"},
        {"x,left,1,2,1\n", "ref.csv:1: the frame 'x'"},
        {"3,left,1\n", "ref.csv:1: expected frame,hand,x,y"},
        {"3,left,1,nan,1\n", "ref.csv:1: the position"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            tracker::read_reference_tracks(in, "ref.csv");
            ADD_FAILURE() << c.text;
        } catch (const base::file_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::istringstream good("frame,hand,x,y,score\r\n2,right,10.5,20,0.9\r\n2,left,1,2,0.5\r\n");
    const auto tracks = tracker::read_reference_tracks(good, "ref.csv");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(*tracks.at(2).right, cv::Point2d(10.5, 20));
    EXPECT_EQ(*tracks.at(2).left, cv::Point2d(1, 2));
}

}  // namespace
