/*
 * Runs operator sessions without a window, taking their events from small replay files in a
 * scratch folder, and checks what reaches the callbacks, the returned keys and the journal. A
 * typical test writes a replay file, opens a session on it, sets the callbacks, waits for keys and
 * compares the journal's text. Several tests read the journal while the session is still open,
 * because the moment at which lines reach the file is part of what they check. The mouse tests
 * skip opening altogether and pass window events straight to handle_mouse. The last tests cover
 * the mode and video marks that tie a replay to its run.
 */
#include "ui/operator.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/highgui.hpp>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using base::testing::read_file;

class SessionTest : public ::testing::Test {
protected:
    // Returns the full path as a string, ready for headless() and for searching in error messages.
    std::string write(const std::string& name, const std::string& text) {
        base::testing::write_file(dir / name, text);
        return (dir / name).string();
    }
    static std::string read(const fs::path& path) { return read_file(path); }

    base::testing::ScratchDir dir{"ui"};
};

// Headless sessions: events come only from the replay file.
ui::operator_options headless(std::string replay, std::string record = "") {
    ui::operator_options options;
    options.replay_file = std::move(replay);
    options.record_file = std::move(record);
    // With the window off, a wait that uses up its replay throws even on a machine that has a
    // display, instead of blocking for a live key.
    options.use_window = false;
    return options;
}

TEST_F(SessionTest, ClicksBeforeAKeyHappenDuringThatWait) {
    ui::operator_session session;
    ui::open_session(session, headless(write("in.txt",
        "click 1 2\nkey 32\nkey 10\nclick 3 4\nclick 5 6\nkey 113\nclick 7 8\n")));
    std::vector<std::string> seen;
    session.on_click = [&](int x, int y) {
        seen.push_back("click " + std::to_string(x) + " " + std::to_string(y));
    };
    // wait_key runs on_click while the argument is still being built, so clicks land in seen ahead
    // of the key that ended their wait. When wait_key throws, no key entry is added, which leaves
    // "click 7 8" as the last one below.
    auto wait = [&] { seen.push_back("key " + std::to_string(ui::wait_key(session))); };

    wait();
    EXPECT_EQ(seen, (std::vector<std::string>{"click 1 2", "key 32"}));
    wait();
    wait();
    EXPECT_EQ(seen, (std::vector<std::string>{"click 1 2", "key 32", "key 10", "click 3 4",
                                              "click 5 6", "key 113"}));
    // The trailing click still happens in the next wait, which then has nothing
    // left to end it and no window to go on in.
    EXPECT_THROW(wait(), std::runtime_error);
    EXPECT_EQ(seen.back(), "click 7 8");
}

TEST_F(SessionTest, RunningOutWithoutDisplayNamesTheReplayFile) {
    ui::operator_session session;
    const std::string replay = write("in.txt", "# nothing\n");
    ui::open_session(session, headless(replay));
    try {
        ui::wait_key(session);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(replay), std::string::npos) << e.what();
    }
}

TEST_F(SessionTest, NoReplayAndNoWindowCannotWait) {
    ui::operator_session session;
    ui::open_session(session, headless(""));
    EXPECT_FALSE(session.window_open);
    ui::show(session, cv::Mat::zeros(4, 4, CV_8UC3));  // nothing to show in, no error
    EXPECT_THROW(ui::wait_key(session), std::runtime_error);
}

TEST_F(SessionTest, JournalHoldsReplayedEventsInOrderAsTheyHappen) {
    const fs::path journal = dir / "journal.txt";
    ui::operator_session session;
    ui::open_session(session, headless(
        write("in.txt", "# old session\nclick 10 20\n\nclick 11 21\nkey 32\nkey 27\nkey 99\n"),
        journal.string()));

    // A replayed key has gone out to the file when its wait returns, and the
    // events before it with it: a killed replay leaves what it replayed.
    ui::wait_key(session);
    EXPECT_EQ(read(journal), "click 10 20\nclick 11 21\nkey 32\n");
    // The note goes out only with the next event, so it shows up in the file between key 32 and
    // key 27, the key of the wait that follows.
    ui::note(session, "take2.avi");
    ui::wait_key(session);
    // An operator's event is on disk at once, and everything before it too,
    // while the session is still open; replayed events not yet waited for
    // are not in the journal.
    ui::record(session, ui::click_event(5, 6));
    EXPECT_EQ(read(journal), "click 10 20\nclick 11 21\nkey 32\n# take2.avi\nkey 27\nclick 5 6\n");
    ui::close_session(session);
    // Closing must add nothing: the text is the same as before, and the replayed key 99, never
    // waited for, stays out.
    EXPECT_EQ(read(journal), "click 10 20\nclick 11 21\nkey 32\n# take2.avi\nkey 27\nclick 5 6\n");
}

TEST_F(SessionTest, ReplayedEventsAreOnDiskBeforeTheWaitGoesLive) {
    const fs::path journal = dir / "journal.txt";
    ui::operator_session session;
    ui::open_session(session, headless(write("in.txt", "click 1 2\nkey 32\nclick 3 4\n"), journal.string()));
    ui::wait_key(session);
    // This wait takes click 3 4 and then finds no key to end it. The click must be in the file
    // even so, and the session is still open when the file is read, so its end cannot be what
    // wrote it.
    EXPECT_THROW(ui::wait_key(session), std::runtime_error);  // no window to go on in
    EXPECT_EQ(read(journal), "click 1 2\nkey 32\nclick 3 4\n");
}

TEST_F(SessionTest, DatedJournalsOfOneSecondNeverShareAFile) {
    fs::create_directory(dir / "videos");
    // One fixed time serves all three journals, so their stamps are bound to collide, and each
    // file is still open when the next is created.
    const std::time_t when = std::time(nullptr);
    ui::journal journals[3];
    std::vector<std::string> names;
    for (int run = 0; run < 3; ++run) {
        journals[run].create_dated(dir / "videos", "lumeo", when);
        journals[run].append_now("key " + std::to_string(run));
        names.push_back(journals[run].path().filename().string());
    }
    char stamp[32];
    std::tm local{};
    ::localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string name = std::string("lumeo-") + stamp;
    // The first file has no number and the next ones count from 2. The stamp is built from local
    // time here, so create_dated has to use local time as well.
    EXPECT_EQ(names, (std::vector<std::string>{name + ".events", name + "-2.events", name + "-3.events"}));
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(read(dir / "videos" / names[run]), "key " + std::to_string(run) + "\n");
}

TEST_F(SessionTest, JournalIsNewOrWrittenInPlaceNeverReplaced) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string through_pipe;
    // Opening a FIFO for writing normally blocks until someone opens it for reading, so the reader
    // needs a thread of its own, started before create.
    std::thread reader([&] { through_pipe = read(dir / "pipe"); });
    {
        // The inner scope ends the journal and with it the write end of the pipe. Without that the
        // reader would never see the end of its input and join would hang. through_pipe is looked
        // at only after the join, when the thread is done with it.
        ui::journal journal;
        journal.create(dir / "pipe");
        journal.append_now("key 32");
    }
    reader.join();
    EXPECT_EQ(through_pipe, "key 32\n");

    fs::create_directory(dir / "folder");
    // The same object is used again after both failed calls, so a failed create must leave the
    // journal able to take another path.
    ui::journal journal;
    EXPECT_THROW(journal.create(dir / "folder"), std::runtime_error);
    EXPECT_THROW(journal.create(dir / "missing" / "journal"), std::runtime_error);
    // The link points at a file that does not exist yet. create has to make the target through the
    // link, leaving the link itself in place, and a relative target is resolved from the link's
    // own folder.
    fs::create_symlink("target.events", dir / "link.events");
    journal.create(dir / "link.events");
    journal.append_now("key 1");
    EXPECT_TRUE(fs::is_symlink(dir / "link.events"));
    EXPECT_EQ(read(dir / "target.events"), "key 1\n");
}

TEST_F(SessionTest, RecordedJournalReplaysToTheSameEvents) {
    const std::string first = write("first.txt", "click 1 1\nkey 32\nclick 2 2\nclick 3 3\nkey 65\n");
    const fs::path journal = dir / "journal.txt";
    std::vector<std::pair<int, int>> clicks_first, clicks_second;
    std::vector<int> keys_first, keys_second;
    // Each run has its own session, which is gone when the lambda returns, so the first run's
    // journal is finished before the second opens it as its replay.
    auto run = [](const ui::operator_options& options, auto& clicks, auto& keys) {
        ui::operator_session session;
        ui::open_session(session, options);
        session.on_click = [&](int x, int y) { clicks.emplace_back(x, y); };
        keys.push_back(ui::wait_key(session));
        keys.push_back(ui::wait_key(session));
    };
    run(headless(first, journal.string()), clicks_first, keys_first);
    run(headless(journal.string()), clicks_second, keys_second);
    EXPECT_EQ(clicks_first, clicks_second);
    EXPECT_EQ(keys_first, keys_second);
    EXPECT_EQ(keys_second, (std::vector<int>{32, 65}));
}

TEST_F(SessionTest, RefusesExistingJournalAndLeavesItAlone) {
    const std::string journal = write("journal.txt", "click 1 2\nkey 32\n");
    ui::operator_session session;
    try {
        // The replay itself is valid, so only the journal's path can be the cause of the refusal.
        ui::open_session(session, headless(write("in.txt", "key 32\n"), journal));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(journal), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read(journal), "click 1 2\nkey 32\n");
}

TEST_F(SessionTest, BadReplayFileStopsBeforeTheJournalIsCreated) {
    const fs::path journal = dir / "journal.txt";
    ui::operator_session session;
    EXPECT_THROW(ui::open_session(session, headless(write("in.txt", "click 1\n"), journal.string())),
                 std::runtime_error);
    // The replay must be read before the journal is created. Otherwise a mistyped replay would
    // leave a file behind, and the next try with the same journal name would be refused because it
    // already exists.
    EXPECT_FALSE(fs::exists(journal));
}

}  // namespace

namespace {

TEST(HandleMouse, LeftPressesAndDoubleClicksCountOnceEach) {
    ui::operator_session session;
    std::vector<std::pair<int, int>> clicks;
    session.on_click = [&](int x, int y) { clicks.emplace_back(x, y); };
    // The double click at 42,31 counts and the press right after it at the same place does not,
    // being the same press. After the one at 60,35 a move and a release come in between, so the
    // next press there is new. That makes four clicks; the right and middle buttons add none, as
    // on_right_click is unset.
    const struct {
        int event, x, y;
    } events[] = {
        {cv::EVENT_MOUSEMOVE, 1, 1},
        {cv::EVENT_LBUTTONDOWN, 40, 30},
        {cv::EVENT_LBUTTONUP, 40, 30},
        {cv::EVENT_LBUTTONDBLCLK, 42, 31},  // second quick press
        {cv::EVENT_LBUTTONDOWN, 42, 31},    // the same press reported again
        {cv::EVENT_LBUTTONUP, 42, 31},
        {cv::EVENT_RBUTTONDOWN, 7, 7},
        {cv::EVENT_MBUTTONDOWN, 8, 8},
        {cv::EVENT_RBUTTONDBLCLK, 9, 9},
        {cv::EVENT_LBUTTONDBLCLK, 60, 35},  // a double click reported alone
        {cv::EVENT_MOUSEMOVE, 61, 35},
        {cv::EVENT_LBUTTONUP, 60, 35},
        {cv::EVENT_LBUTTONDOWN, 60, 35},    // a new press at the same place
    };
    for (const auto& e : events) ui::handle_mouse(session, e.event, e.x, e.y);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{40, 30}, {42, 31}, {60, 35}, {60, 35}}));
}

// Right presses count only where a program asks for them; at zoom 2 every
// press lands on the image pixel under the pointer, never past the image.
TEST(HandleMouse, RightPressesWhenWantedAndZoomMapsBack) {
    // At zoom 2 the division rounds down: 40,30 becomes 20,15, then 7,7 becomes 3,3 and 9,9
    // becomes 4,4. The right double click and the press after it count once, as on the left.
    const struct {
        int zoom;
        bool want_right;
        std::vector<std::pair<int, int>> left, right;
    } cases[] = {
        {1, false, {{40, 30}}, {}},
        {1, true, {{40, 30}}, {{7, 7}, {9, 9}}},
        {2, true, {{20, 15}}, {{3, 3}, {4, 4}}},
    };
    for (const auto& c : cases) {
        ui::operator_session session;
        session.options.zoom = c.zoom;
        std::vector<std::pair<int, int>> left, right;
        session.on_click = [&](int x, int y) { left.emplace_back(x, y); };
        if (c.want_right) session.on_right_click = [&](int x, int y) { right.emplace_back(x, y); };
        ui::handle_mouse(session, cv::EVENT_LBUTTONDOWN, 40, 30);
        ui::handle_mouse(session, cv::EVENT_RBUTTONDOWN, 7, 7);
        ui::handle_mouse(session, cv::EVENT_RBUTTONUP, 7, 7);
        ui::handle_mouse(session, cv::EVENT_RBUTTONDBLCLK, 9, 9);
        ui::handle_mouse(session, cv::EVENT_RBUTTONDOWN, 9, 9);  // the same press again
        EXPECT_EQ(left, c.left) << "zoom " << c.zoom;
        EXPECT_EQ(right, c.right) << "zoom " << c.zoom;
    }
}

}  // namespace

// A replay checks the journal's marks against its run: the mode it was
// recorded in, and where each video's events begin. Each case runs steps
// ("video NAME" begins a video, "key" waits for one) and names the step
// that must be refused, if any.
TEST_F(SessionTest, AJournalThatDoesNotFitTheRunIsRefused) {
    // Steps count from 1. In "a video leaves events unused", step 1 begins a, step 2 takes key 1,
    // and step 3 begins b while key 9 is still waiting, so it is refused at 3. In the last case,
    // video x is accepted because the replay has no mark at that point.
    const struct {
        const char* name;
        const char* journal;
        const char* mode;
        std::vector<std::string> steps;
        int refused_at;  // -1: none; 0 is opening the session
    } cases[] = {
        {"same mode", "# mode assist\n# video a\nkey 1\n", "assist", {"video a", "key"}, -1},
        {"other mode", "# mode assist\n# video a\nkey 1\n", "plain", {"video a", "key"}, 0},
        {"no mode line: any mode", "# video a\nkey 1\n", "plain", {"video a", "key"}, -1},
        {"videos in order", "# video a\nkey 1\n# video b\nkey 2\n", "", {"video a", "key", "video b", "key"}, -1},
        {"another video first", "# video a\nkey 1\n", "", {"video b", "key"}, 1},
        {"a video runs into the next one's events", "# video a\nkey 1\n# video b\nkey 2\n", "",
         {"video a", "key", "key"}, 3},
        {"a video leaves events unused", "# video a\nkey 1\nkey 9\n# video b\nkey 2\n", "",
         {"video a", "key", "video b"}, 3},
        {"comments are no marks", "# a comment\n#video of the first take\nkey 1\n", "", {"video a", "key"}, -1},
        {"events before the first mark", "key 1\n# video a\nkey 2\n", "", {"video x", "key", "video a", "key"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::operator_options options = headless(write("in.txt", c.journal), (dir / "new.events").string());
        options.mode = c.mode;
        // The cases share one journal name and open_session refuses an existing file, so the one
        // left by the case before has to go first.
        fs::remove(dir / "new.events");
        ui::operator_session session;
        int step = 0;
        try {
            ui::open_session(session, options);
            for (const std::string& s : c.steps) {
                // Counted before the step runs, so that when a step throws, step holds its number.
                // It stays 0 if open_session throws and becomes -1 only after every step has
                // passed.
                ++step;
                // Anything but "key" is taken as "video NAME", and substr(6) cuts off "video " to
                // leave the name.
                if (s == "key") ui::wait_key(session);
                else ui::begin_video(session, s.substr(6));
            }
            step = -1;
        } catch (const std::runtime_error& e) {
            // The colon after the name matters: the message must go on from the replay file to a
            // line in it.
            EXPECT_NE(std::string(e.what()).find("in.txt:"), std::string::npos) << e.what();
        }
        EXPECT_EQ(step, c.refused_at);
        if (c.refused_at == 0) {
            EXPECT_FALSE(fs::exists(dir / "new.events")) << "no journal for a refused replay";
        }
    }
}

TEST_F(SessionTest, TheJournalBeginsWithItsModeAndMarksEachVideo) {
    const fs::path journal = dir / "journal.txt";
    // The replay has no marks of its own, so the mode and video lines expected below can come only
    // from this run's options and begin_video calls.
    ui::operator_options options = headless(write("in.txt", "key 1\nkey 2\n"), journal.string());
    options.mode = "plain";
    ui::operator_session session;
    ui::open_session(session, options);
    ui::begin_video(session, "take1.avi");
    ui::wait_key(session);
    ui::begin_video(session, "take2.avi");
    ui::wait_key(session);
    ui::close_session(session);
    EXPECT_EQ(read(journal), "# mode plain\n# video take1.avi\nkey 1\n# video take2.avi\nkey 2\n");
}
