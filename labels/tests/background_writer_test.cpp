// The writer thread against the plain way of writing a file: the same bytes
// whatever the sizes of the pieces, write errors reaching the caller, and an
// abandoned run leaving the earlier file.
#include "labels/background_writer.h"

#include "base/output_file.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace labels {
namespace {

using namespace base::testing;
constexpr std::size_t block = BackgroundWriter::block_size;

// `size` bytes of text in pieces of random length, as the filter appends lines.
void feed(BackgroundWriter& writer, std::size_t size, std::string& expected, std::mt19937& random) {
    while (expected.size() < size) {
        const std::size_t length = std::min<std::size_t>(random() % 200, size - expected.size());
        const std::string piece(length, static_cast<char>('a' + expected.size() % 26));
        writer.buffer().append(piece);
        expected += piece;
        writer.flush_if_full();
    }
}

TEST(BackgroundWriter, WritesWhatPlainWritingWrites) {
    std::mt19937 random(11);
    // Empty, around one block, and far more than the blocks in flight and
    // the bytes between syncs.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, block - 1, block, block + 1, 5 * block + 17,
                                   std::size_t{20} << 20}) {
        SCOPED_TRACE(size);
        ScratchDir dir;
        write_file(dir / "out", "old");
        std::string expected;
        {
            base::OutputFile out(dir / "out");
            BackgroundWriter writer(out);
            feed(writer, size, expected, random);
            writer.finish();
            out.commit();
        }
        EXPECT_TRUE(read_file(dir / "out") == expected);
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
    }
}

TEST(BackgroundWriter, AFullDiskIsAnErrorAndTheEarlierFileStays) {
    SmallDisk disk(1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    write_file(disk / "out", "old");
    std::mt19937 random(5);
    try {
        base::OutputFile out(disk / "out");
        BackgroundWriter writer(out);
        std::string expected;
        feed(writer, 4 << 20, expected, random);
        writer.finish();
        FAIL() << "no error";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write " + (disk / "out").string() + ": No space left on device"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read_file(disk / "out"), "old");
    EXPECT_EQ(folder_entries(disk.path()), std::vector<std::string>{"out"});
}

TEST(BackgroundWriter, AnAbandonedRunLeavesTheEarlierFile) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    std::mt19937 random(3);
    {
        base::OutputFile out(dir / "out");
        BackgroundWriter writer(out);
        std::string expected;
        feed(writer, 3 * block, expected, random);
    }
    EXPECT_EQ(read_file(dir / "out"), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

}  // namespace
}  // namespace labels
