// lumeo as a user runs it, headless from event files, where its data is at
// risk: a list that would write one file twice or names things that are not
// videos, a model that is no model, a session resumed from its journal, a
// journal that does not fit the run and two runs on one folder. Killed runs
// and a full disk are tried on lumeo as on every program, in the data safety
// tests.
#include "tracker/testing/synthetic_video.h"
#include "tracker/tracker.h"

#include "base/testing/test_support.h"
#include "ui/events.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace base::testing;
namespace synthetic = tracker::synthetic;

const std::string lumeo = LUMEO_PATH;

// take1.avi: 12 frames, the hands at (80,140) and (240,120) moving 4 px a
// frame right and down; gone.avi: 4 frames, the hands standing still.
void make_videos(const fs::path& videos) {
    fs::create_directories(videos);
    synthetic::video_plan take1;
    take1.hands = {{{80, 140}, {4, 0}}, {{240, 120}, {0, 4}}};
    synthetic::write_video((videos / "take1.avi").string(), take1);
    synthetic::video_plan gone = take1;
    gone.frames = 4;
    gone.hands = {{{80, 140}, {0, 0}}, {{240, 120}, {0, 0}}};
    synthetic::write_video((videos / "gone.avi").string(), gone);
}

// A working folder: videos/ with the two videos and list.txt, the skin model.
void make_fixture(const fs::path& dir, const std::vector<std::string>& list) {
    make_videos(dir / "videos");
    synthetic::write_skin_model((dir / "statistics.bin").string());
    tracker::write_video_list((dir / "videos/list.txt").string(), list);
}

// The operator of a video of `frames` frames: keep the proposal, click at
// (x, y) in every tracked frame, close the video.
std::vector<ui::operator_event> operate(int frames, int x, int y) {
    std::vector<ui::operator_event> events = {ui::key_event(32), ui::key_event(32)};
    for (int k = 0; k + 1 < frames; ++k) {
        events.push_back(ui::click_event(x, y + k));
        events.push_back(ui::key_event(32));
    }
    events.push_back(ui::key_event(32));
    return events;
}

std::vector<ui::operator_event> operator+(std::vector<ui::operator_event> a, const std::vector<ui::operator_event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The events of a file, comments left out.
std::vector<ui::operator_event> events_in(const fs::path& path) { return ui::read_events(path.string()); }

// The journal a run named on stderr.
fs::path journal_of(const fs::path& dir, const RunResult& result) {
    const std::string lead = "lumeo: journal of this session: ";
    const std::size_t at = result.err.find(lead);
    if (at == std::string::npos) return {};
    const std::size_t from = at + lead.size();
    const std::string name = result.err.substr(from, result.err.find_first_of(" \n", from) - from);
    if (!name.ends_with(".events")) return {};
    return dir / name;
}

std::vector<std::string> visible_entries(const fs::path& dir) {
    std::vector<std::string> names = folder_entries(dir);
    std::erase_if(names, [](const std::string& name) { return name[0] == '.'; });
    return names;
}

std::vector<std::string> journals_in(const fs::path& dir) {
    std::vector<std::string> names = folder_entries(dir);
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("lumeo-"); });
    return names;
}

// lumeo runs headless: with a display, a run whose events run out would go
// on live in a window and wait for an operator.
class Lumeo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::unsetenv("DISPLAY"); }
};

TEST_F(Lumeo, ListThatWouldWriteOneFileTwiceIsRefusedBeforeAnything) {
    ScratchDir dir;
    make_fixture(dir.path(), {"s01.take1.avi", "s01.take2.avi"});
    fs::copy_file(dir / "videos/take1.avi", dir / "videos/s01.take1.avi");
    fs::copy_file(dir / "videos/take1.avi", dir / "videos/s01.take2.avi");
    write_file(dir / "videos/s01.txt", "earlier features\n");
    ui::write_events((dir / "events.txt").string(), operate(12, 120, 60) + operate(12, 120, 60));
    const auto before = folder_entries(dir / "videos");

    const RunResult result = run(dir.path(), lumeo, {"--replay", "events.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("'s01.take1.avi'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("'s01.take2.avi'"), std::string::npos) << result.err;
    EXPECT_EQ(folder_entries(dir / "videos"), before) << "no journal, no feature file";
    EXPECT_EQ(read_file(dir / "videos/s01.txt"), "earlier features\n");
}

// A journal replayed in another mode, or against a list whose videos come
// in another order, would give other trajectories under the same names: the
// replay is refused and the feature files stay as the recorded session left
// them.
TEST_F(Lumeo, AJournalOfAnotherModeOrListIsRefused) {
    ScratchDir dir;
    make_fixture(dir.path(), {"take1.avi", "gone.avi"});
    ui::write_events((dir / "events.txt").string(), operate(12, 120, 60) + operate(4, 120, 60));
    ASSERT_EQ(run(dir.path(), lumeo, {"--replay", "events.txt", "--record", "session.events"}).status, 0);
    const std::string take1 = read_file(dir / "videos/take1.txt"), gone = read_file(dir / "videos/gone.txt");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> list;
        const char* message;
    } cases[] = {
        {{"--assist", "--replay", "session.events"}, {"take1.avi", "gone.avi"},
         "lumeo: session.events:1: recorded in the mode 'plain', but this run is in the mode 'assist'"},
        {{"--replay", "session.events"}, {"gone.avi", "take1.avi"},
         "lumeo: session.events:2: the events from here were recorded for video take1.avi, but the list's entry "
         "here is gone.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        tracker::write_video_list((dir / "videos/list.txt").string(), c.list);
        std::vector<std::string> args = c.args;
        args.push_back("--no-record");
        const RunResult result = run(dir.path(), lumeo, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_EQ(read_file(dir / "videos/take1.txt"), take1);
        EXPECT_EQ(read_file(dir / "videos/gone.txt"), gone);
    }
}

TEST_F(Lumeo, EntriesThatCannotBeTrackedAreSkippedAndTheRunEndsWithStatusOne) {
    ScratchDir dir;
    make_fixture(dir.path(), {"pipe.avi", "take1.avi", "folder.avi", "missing.avi", "null.avi", "gone.avi"});
    ASSERT_EQ(::mkfifo((dir / "videos/pipe.avi").c_str(), 0600), 0);
    fs::create_directory(dir / "videos/folder.avi");
    fs::create_directory(dir / "videos/gone.txt");  // a video whose feature file cannot be written
    fs::create_symlink("/dev/null", dir / "videos/null.avi");
    ui::write_events((dir / "events.txt").string(), operate(12, 120, 60));

    // Opening the FIFO would wait for a writer forever.
    const RunResult result = run_shell(dir.path(), "timeout 60 " + shell_quote(lumeo) + " --replay events.txt");
    ASSERT_EQ(result.status, 1) << result.err;
    const std::string features = read_file(dir / "videos/take1.txt");
    EXPECT_EQ(std::count(features.begin(), features.end(), '\n'), 11) << "the video between them is done";
    const std::size_t summary = result.err.find("5 of 6 listed videos were skipped");
    ASSERT_NE(summary, std::string::npos) << result.err;
    for (const char* name : {"pipe.avi: a FIFO", "folder.avi: a folder", "missing.avi: cannot open: No such file",
                             "null.avi: a device", "gone.avi: cannot write videos/gone.txt: Is a directory"})
        EXPECT_NE(result.err.find(name, summary), std::string::npos) << name << " in\n" << result.err;
    for (const char* feature : {"pipe.txt", "folder.txt", "missing.txt", "null.txt"})
        EXPECT_FALSE(fs::exists(dir / "videos" / feature)) << feature;
}

TEST_F(Lumeo, SkinModelThatIsNoModelIsRefusedNamingIt) {
    ScratchDir dir;
    make_fixture(dir.path(), {"take1.avi"});
    ui::write_events((dir / "events.txt").string(), operate(12, 120, 60));
    write_file(dir / "zero.bin", std::string(48, '\0'));
    const auto before = folder_entries(dir / "videos");

    const RunResult result = run(dir.path(), lumeo, {"--replay", "events.txt", "--skin-model", "zero.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("zero.bin"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("positive definite"), std::string::npos) << result.err;
    EXPECT_EQ(folder_entries(dir / "videos"), before);
}

// An interrupted session is resumed by replaying its journal; the operator
// goes on where it ended (here: the rest of the events, appended as an
// editor would). Both journals hold the history; the features are those of
// one uninterrupted session.
TEST_F(Lumeo, ResumingFromTheJournalGivesTheWholeHistoryAndTheSameFeatures) {
    const auto session = operate(12, 120, 60) + operate(4, 120, 60);
    ScratchDir whole;
    make_fixture(whole.path(), {"take1.avi", "gone.avi"});
    ui::write_events((whole / "events.txt").string(), session);
    ASSERT_EQ(run(whole.path(), lumeo, {"--replay", "events.txt", "--no-record"}).status, 0);

    ScratchDir dir;
    make_fixture(dir.path(), {"take1.avi", "gone.avi"});
    const std::size_t cut = 24 + 3;  // the first video, then the second one's first frame
    ui::write_events((dir / "first.txt").string(), {session.begin(), session.begin() + cut});
    const RunResult first = run(dir.path(), lumeo, {"--replay", "first.txt"});
    ASSERT_EQ(first.status, 1) << "the events run out in the second video";
    const fs::path first_journal = journal_of(dir.path(), first);
    ASSERT_TRUE(fs::is_regular_file(first_journal)) << first.err;
    EXPECT_EQ(events_in(first_journal), events_in(dir / "first.txt"));
    EXPECT_EQ(read_file(dir / "videos/take1.txt"), read_file(whole / "videos/take1.txt"));
    EXPECT_FALSE(fs::exists(dir / "videos/gone.txt")) << "the interrupted video has no feature file";

    std::string edited = read_file(first_journal);
    for (auto event = session.begin() + cut; event != session.end(); ++event) edited += ui::format_event(*event) + "\n";
    write_file(dir / "edited.events", edited);
    const RunResult second = run(dir.path(), lumeo, {"--replay", "edited.events"});
    ASSERT_EQ(second.status, 0) << second.err;
    const fs::path second_journal = journal_of(dir.path(), second);
    ASSERT_FALSE(second_journal.empty()) << second.err;
    EXPECT_NE(second_journal, first_journal);
    EXPECT_EQ(events_in(second_journal), session);
    EXPECT_EQ(read_file(dir / "videos/take1.txt"), read_file(whole / "videos/take1.txt"));
    EXPECT_EQ(read_file(dir / "videos/gone.txt"), read_file(whole / "videos/gone.txt"));
}

// A replay killed part way leaves in its new journal every event replayed up
// to the last finished frame, so that a resumed session loses none of them.
// The kills fall as a video's feature file is committed: after its last
// tracked frame, before the key that closes it.
TEST_F(Lumeo, AKilledReplayLeavesTheReplayedEventsInTheNewJournal) {
    const auto session = operate(12, 120, 60) + operate(4, 120, 60);
    ScratchDir dir;
    make_fixture(dir.path(), {"take1.avi", "gone.avi"});
    ui::write_events((dir / "old.events").string(), session);
    const struct {
        int rename;
        std::size_t replayed;  // events up to the video's last tracked frame
    } kills[] = {{1, 24}, {2, 25 + 8}};
    for (const auto& kill : kills) {
        SCOPED_TRACE("killed at rename " + std::to_string(kill.rename));
        const std::string journal = "new" + std::to_string(kill.rename) + ".events";
        const RunResult killed = run_shell(dir.path(), killed_at("rename", kill.rename) + shell_quote(lumeo) +
                                                           " --replay old.events --record " + journal);
        ASSERT_EQ(killed.signal, 9) << killed.err;
        EXPECT_EQ(ui::format_events(events_in(dir / journal)),
                  ui::format_events({session.begin(), session.begin() + kill.replayed}));
    }
}

// Two runs at once on one folder, the operator clicking elsewhere in each:
// each feature file is one run's whole file, and each run has a journal.
TEST_F(Lumeo, TwoRunsOnOneFolderNeverMixTheirFiles) {
    ScratchDir dir;
    make_fixture(dir.path(), {"take1.avi", "gone.avi"});
    ui::write_events((dir / "a.txt").string(), operate(12, 120, 60) + operate(4, 120, 60));
    ui::write_events((dir / "b.txt").string(), operate(12, 100, 40) + operate(4, 100, 40));
    std::string alone[2][2];
    for (int run_index = 0; run_index < 2; ++run_index) {
        const char* events = run_index == 0 ? "a.txt" : "b.txt";
        ASSERT_EQ(run(dir.path(), lumeo, {"--replay", events, "--no-record"}).status, 0);
        alone[run_index][0] = read_file(dir / "videos/take1.txt");
        alone[run_index][1] = read_file(dir / "videos/gone.txt");
    }
    ASSERT_NE(alone[0][0], alone[1][0]);

    const std::string program = shell_quote(lumeo);
    const RunResult both = run_shell(dir.path(), program + " --replay a.txt >a.out 2>a.err & " + program +
                                                     " --replay b.txt >b.out 2>b.err; s=$?; wait $! && exit $s");
    ASSERT_EQ(both.status, 0) << read_file(dir / "a.err") << read_file(dir / "b.err");
    const std::string take1 = read_file(dir / "videos/take1.txt"), gone = read_file(dir / "videos/gone.txt");
    EXPECT_TRUE(take1 == alone[0][0] || take1 == alone[1][0]) << take1;
    EXPECT_TRUE(gone == alone[0][1] || gone == alone[1][1]) << gone;
    EXPECT_EQ(journals_in(dir / "videos").size(), 2u);
    EXPECT_EQ(folder_entries(dir / "videos"), visible_entries(dir / "videos"));
}

}  // namespace
