// The outputs of one run, replaced together.
#include "base/output_set.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace base::testing;
namespace fs = std::filesystem;

TEST(OutputSet, ReplacesEveryOutputOnCommitAndNoneBefore) {
    ScratchDir dir;
    write_file(dir / "a", "old a");
    write_file(dir / "b", "old b");
    base::OutputSet outputs;
    outputs.add(dir / "a", "new a");
    base::OutputFile& b = outputs.add(dir / "b");
    b.buffer() += "new b";
    b.flush();
    EXPECT_EQ(read_file(dir / "a"), "old a");
    EXPECT_EQ(read_file(dir / "b"), "old b");
    outputs.commit();
    EXPECT_EQ(read_file(dir / "a"), "new a");
    EXPECT_EQ(read_file(dir / "b"), "new b");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// A later output that fails while it is completed (a full device, written in
// place after the files) leaves the files as they were.
TEST(OutputSet, ALaterFailureLeavesEveryEarlierFile) {
    ScratchDir dir;
    write_file(dir / "a", "old a");
    {
        base::OutputSet outputs;
        outputs.add(dir / "a", "new a");
        outputs.add("/dev/full", "lost");
        EXPECT_THROW(outputs.commit(), base::file_error);
    }
    EXPECT_EQ(read_file(dir / "a"), "old a");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"a"}) << "a temporary was left";
}

// Between two renames only a rename can fail; the message says which files
// are new and which are not.
TEST(OutputSet, AFailedRenameSaysWhichOutputsAreNew) {
    ScratchDir dir;
    fs::create_directory(dir / "sub");
    base::OutputSet outputs;
    outputs.add(dir / "a", "new a");
    outputs.add(dir / "sub" / "b", "new b");
    fs::remove_all(dir / "sub");
    try {
        outputs.commit();
        FAIL() << "the rename into a removed folder succeeded";
    } catch (const base::file_error& e) {
        const std::string b = (dir / "sub" / "b").string();
        EXPECT_EQ(std::string(e.what()), "cannot write " + b + ": No such file or directory (new: " +
                                             (dir / "a").string() + "; as they were: " + b + ")");
    }
    EXPECT_EQ(read_file(dir / "a"), "new a");
}

}  // namespace
