/*
 * Checks that WholeInput holds the complete bytes of what it opens, for ordinary files and for a
 * FIFO, and that a failure names the file. Each test works in a scratch folder of its own and
 * compares the text with what was written or with base::read_whole_file.
 */
#include "labels/whole_input.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace {

using base::testing::ScratchDir;
using base::testing::write_file;

// A mapped file must read exactly as the plain whole read does.
TEST(WholeInput, HoldsWhatAPlainReadGets) {
    ScratchDir dir;
    std::string big;
    // Runs past three blocks of 4096 bytes, so that the content ends partway through a block.
    for (int i = 0; big.size() < 3 * 4096 + 17; ++i) big += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""}, {"one byte", "x"}, {"zeros", std::string(5000, '\0')}, {"pages and a part", big}};
    for (const auto& [what, content] : files) {
        SCOPED_TRACE(what);
        write_file(dir / "in.mlf", content);
        const labels::WholeInput input(dir / "in.mlf");
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole content.
        EXPECT_TRUE(input.text() == base::read_whole_file(dir / "in.mlf"));
        EXPECT_EQ(input.text().size(), content.size());
    }
}

// A FIFO is read whole through the one descriptor that opened it.
TEST(WholeInput, ReadsAFifoWhole) {
    ScratchDir dir;
    const auto fifo = dir / "in.mlf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string content;
    for (int i = 0; i < 20000; ++i) content += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
    // Opening a FIFO to write waits for a reader, so the writer needs a thread of its own. The
    // text is over 200,000 bytes, more than a pipe usually holds at once, so it arrives over
    // several reads.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << content; });
    const labels::WholeInput input(fifo);
    writer.join();
    EXPECT_TRUE(input.text() == content);
}

TEST(WholeInput, NamesTheFileItCannotRead) {
    ScratchDir dir;
    // "." is the scratch folder itself: it exists but cannot be read as a file.
    for (const char* name : {"missing.mlf", "."}) {
        SCOPED_TRACE(name);
        try {
            const labels::WholeInput input(dir / name);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "read " << name;
        } catch (const base::file_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
