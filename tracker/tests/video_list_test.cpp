/*
 * Checks how a list of videos is parsed and written, how an entry is turned into the path of its
 * feature file, and which lists are refused because a run would overwrite something. The refusal
 * takes two steps: the list's files are first declared in a `base::file_roles`, then
 * `base::refuse_overlaps` throws if they collide. The path rule explains many of the collisions,
 * since entries that differ after their first dot share one feature file.
 */
#include "tracker/tracker.h"

#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

// Parses from memory through the stream overload; the second argument stands in for a file name.
std::vector<std::string> entries_of(const std::string& text) {
    std::istringstream in(text);
    return tracker::read_video_list(in, "list.txt");
}

TEST(VideoList, EntriesAreSeparatedByAnyWhiteSpace) {
    EXPECT_EQ(entries_of("take1.avi\n"), std::vector<std::string>{"take1.avi"});
    // The carriage return counts as white space, so a list with Windows line ends leaves no stray
    // character on an entry.
    EXPECT_EQ(entries_of(" a.avi b.avi\tc.avi\r\n\n  d.avi"),
              (std::vector<std::string>{"a.avi", "b.avi", "c.avi", "d.avi"}));
    // A list without entries is valid and gives an empty vector, unlike a list file that cannot be
    // opened, which throws below.
    EXPECT_TRUE(entries_of("").empty());
    EXPECT_TRUE(entries_of(" \n\t \n").empty());
    // Guards against a fixed-size buffer that would cut or split a long name.
    const std::string long_entry(300, 'x');
    EXPECT_EQ(entries_of(long_entry + ".avi"), std::vector<std::string>{long_entry + ".avi"});
    EXPECT_THROW(tracker::read_video_list("/nonexistent/list.txt"), std::runtime_error);
}

TEST(VideoList, WrittenListReadsBackTheSame) {
    base::testing::ScratchDir dir;
    const std::vector<std::string> entries = {"a.avi", "b.c.avi", std::string(300, 'x')};
    tracker::write_video_list((dir / "list.txt").string(), entries);
    EXPECT_EQ(tracker::read_video_list((dir / "list.txt").string()), entries);
}

// Each case: the list, and the two names a refusal must give (none: accepted).
TEST(VideoList, RefusesTwoEntriesThatWouldWriteOneFile) {
    base::testing::ScratchDir dir;
    const auto folder = (dir / "videos").string();
    std::filesystem::create_directory(folder);
    base::testing::write_file(dir / "videos/s03.txt", "features of s03\n");
    // The link's target is relative to the folder that holds the link, so both names reach one
    // existing file. Comparing path strings alone would miss this clash.
    std::filesystem::create_symlink("s03.txt", dir / "videos/s04.txt");
    // `csv` adds a .csv output beside the feature file: a.avi then also writes a.csv, which
    // clashes with a listed video a.csv. An entry whose output would be its own video, such as
    // x.txt, is accepted here. When two feature files clash, `first` is the later entry and
    // `second` the earlier one.
    const struct {
        std::vector<std::string> entries;
        bool csv;
        const char* first;
        const char* second;
    } cases[] = {
        {{"s01.take1.avi", "s01.take2.avi"}, false, "'s01.take2.avi'", "'s01.take1.avi'"},
        {{"x.avi", "take1.avi", "take1.avi"}, false, "'take1.avi'", "'take1.avi'"},
        {{"s02.avi", "./s02.avi"}, false, nullptr, nullptr},  // s02.txt and .txt
        {{"sub/s02.avi", "sub//s02.avi"}, false, "'sub//s02.avi'", "'sub/s02.avi'"},
        {{"s03.avi", "s04.avi"}, false, "'s04.avi'", "'s03.avi'"},  // s04.txt links to s03.txt
        {{"a.avi", "b.avi", "a.txt"}, false, "'a.avi'", "is the video "},  // over the video a.txt
        {{"a.txt", "a.avi"}, false, "'a.avi'", "is the video "},
        {{"a.avi", "a.csv"}, true, "/a.csv of entry 'a.avi'", "is the video "},
        {{"a.avi", "b.csv"}, false, nullptr, nullptr},
        {{"a.avi", "b.avi", "c.mp4"}, true, nullptr, nullptr},
        {{"x.txt"}, false, nullptr, nullptr},  // its own video: skipped by the run
        {{"x.csv"}, true, nullptr, nullptr},
        {{}, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const std::string shown = tracker::format_video_list(c.entries);
        base::file_roles files;
        // Declaring stands outside the try block, so an exception from it fails the test instead
        // of passing for a refusal.
        tracker::declare_list_files(files, folder + "/", c.entries, c.csv);
        // A null `first` marks a list that must be accepted. The loop has to move on here, because
        // the searches below need real strings.
        if (c.first == nullptr) {
            EXPECT_NO_THROW(base::refuse_overlaps(files)) << shown;
            continue;
        }
        try {
            base::refuse_overlaps(files);
            ADD_FAILURE() << "accepted:\n" << shown;
        } catch (const std::runtime_error& e) {
            // One message has to carry both names, so that the user can see which two entries
            // collide.
            const std::string message = e.what();
            EXPECT_NE(message.find(c.first), std::string::npos) << message;
            EXPECT_NE(message.find(c.second), std::string::npos) << message;
        }
    }
}

// The cut applies to the entry and not to the folder, so the dots in my.videos and ./clips.v2/
// survive. A slash is added if the folder lacks one, and an entry without a dot simply gains .txt.
// Since a.b.avi becomes a.txt, s01.take1.avi and s01.take2.avi both map to s01.txt.
TEST(FeaturePath, CutAtTheFirstDotOfTheEntry) {
    const struct {
        const char* folder;
        const char* entry;
        const char* path;
    } cases[] = {
        {"videos/", "take1.avi", "videos/take1.txt"},
        {"videos/", "a.b.avi", "videos/a.txt"},
        {"videos", "take1", "videos/take1.txt"},
        {"my.videos", "x.avi", "my.videos/x.txt"},
        {"./clips.v2/", "noext", "./clips.v2/noext.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(tracker::feature_path(c.folder, c.entry), c.path);
}

}  // namespace
