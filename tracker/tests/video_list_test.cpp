#include "tracker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> entries_of(const std::string& text) {
    std::istringstream in(text);
    return tracker::read_video_list(in, "list.txt");
}

TEST(VideoList, EntriesAreSeparatedByAnyWhiteSpace) {
    EXPECT_EQ(entries_of("take1.avi\n"), std::vector<std::string>{"take1.avi"});
    EXPECT_EQ(entries_of(" a.avi b.avi\tc.avi\r\n\n  d.avi"),
              (std::vector<std::string>{"a.avi", "b.avi", "c.avi", "d.avi"}));
    EXPECT_TRUE(entries_of("").empty());
    EXPECT_TRUE(entries_of(" \n\t \n").empty());
    const std::string long_entry(300, 'x');
    EXPECT_EQ(entries_of(long_entry + ".avi"), std::vector<std::string>{long_entry + ".avi"});
    EXPECT_THROW(tracker::read_video_list("/nonexistent/list.txt"), std::runtime_error);
}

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
