// The output policy against every kind of target. Killed runs and a full disk
// are tried on the writer as on every program, in the data safety tests.
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace base::testing;
namespace fs = std::filesystem;

// Writes to each kind of target through base::write_file or base::OutputFile, then checks the
// content and what the folder holds. A regular file is written as a temporary that commit() puts
// in the target's place, while a fifo, a device or standard output is written directly. Since
// folder_entries lists hidden names too, comparing its whole result also shows that no temporary
// stayed behind. The standard output cases run the writer program in a shell, with the target and
// the text as its arguments.
const std::string writer = WRITE_OUTPUT_PATH;

TEST(OutputFile, ReplacesARegularFileAndLeavesNoTemporary) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    ::chmod((dir / "out").c_str(), 0640);
    base::write_file(dir / "out", "new");
    EXPECT_EQ(read_file(dir / "out"), "new");
    // The file in place is a new one, so the old mode has to be carried over to it. The mask keeps
    // just the permission bits.
    EXPECT_EQ(fs::status(dir / "out").permissions() & fs::perms::all, fs::perms(0640)) << "mode kept";
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, FollowsALinkAndReplacesItsTarget) {
    ScratchDir dir;
    fs::create_directory(dir / "data");
    write_file(dir / "data" / "real", "old");
    fs::create_symlink("data/real", dir / "link");
    fs::create_symlink("link", dir / "link2");
    // The chain is link2, link, data/real. Renaming onto link2 would replace the link itself, so
    // the target has to be resolved first, and the temporary must not stay in data either.
    base::write_file(dir / "link2", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link2"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(dir / "data" / "real"), "new");
    EXPECT_EQ(folder_entries(dir / "data"), std::vector<std::string>{"real"});
}

TEST(OutputFile, WritesAFifoInPlace) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string got;
    // Opening a fifo for writing waits until a reader opens it, so the reader needs its own
    // thread. It ends when the writer closes the pipe, and got may be read only after join().
    std::thread reader([&] { got = read_file(dir / "pipe"); });
    base::write_file(dir / "pipe", "through the pipe");
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, WritesACharacterDeviceInPlace) {
    base::write_file("/dev/null", "discarded");
    // A rename here, run as root, would leave a regular file in place of the device.
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

TEST(OutputFile, RefusesAFolderAndAnUnwritableFolder) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    try {
        base::write_file(dir / "folder", "x");
        FAIL() << "a folder was taken as output";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder: Is a directory"), std::string::npos) << e.what();
    }
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directory(dir / "locked");
        write_file(dir / "locked" / "out", "old");
        // Without write permission on the folder, out can still be read, but no name can be
        // created or replaced beside it.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(base::write_file(dir / "locked" / "out", "new"), base::file_error);
        // Needed for the clean-up as well: ScratchDir restores the mode of its top folder only and
        // could not empty a locked one inside it.
        fs::permissions(dir / "locked", fs::perms::owner_all);
        EXPECT_EQ(read_file(dir / "locked" / "out"), "old");
    }
}

TEST(OutputFile, KeepsAReadOnlyFile) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    // A rename asks for write permission on the folder, not on the file, so the file's own mode
    // must be checked before it is replaced.
    fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::group_read);
    try {
        base::write_file(dir / "out", "new");
        FAIL() << "a read-only file was replaced";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("out: Permission denied"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(dir / "out"), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, DevStdoutWritesThroughTheInheritedDescriptor) {
    ScratchDir dir;
    write_file(dir / "log", "kept\n");
    // The inner >>log overrides the capture made by run_shell, so the text lands in log. Replacing
    // or truncating the file behind /dev/stdout would lose the "kept" line.
    const RunResult r = run_shell(dir.path(), shell_quote(writer) + " /dev/stdout appended >>log");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "log"), "kept\nappended");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"log"});
}

TEST(OutputFile, WithoutCommitTheEarlierFileStays) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    {
        // The inner block ends the object's life without commit(); its destructor discards the
        // temporary, so the checks have to follow the block.
        base::OutputFile out(dir / "out");
        out.write("half of it");
    }
    EXPECT_EQ(read_file(dir / "out"), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, TemporaryKeepsTheExtensionForWritersThatOpenByName) {
    ScratchDir dir;
    base::OutputFile out(dir / "video.avi");
    EXPECT_EQ(out.writing_path().extension(), ".avi");
    // Gives up the object's own descriptor before another writer opens the path by name; commit()
    // still puts that file in place.
    out.release_descriptor();
    write_file(out.writing_path(), "frames");
    out.commit();
    EXPECT_EQ(read_file(dir / "video.avi"), "frames");
}

TEST(OutputFile, AnotherRunsTemporaryIsLeftAlone) {
    ScratchDir dir;
    // A temporary's name carries a process id, and one whose process is alive must be neither
    // removed nor taken over. The test's parent supplies such an id.
    const fs::path live = base::temporary_name(dir / "out", ::getppid());  // a process that runs
    write_file(live, "someone else's");
    base::write_file(dir / "out", "mine");
    EXPECT_TRUE(fs::exists(live));
}

// ".<pid>.<name>" would be too long for the folder: the temporary takes a
// shorter name, keeps the extension, and the output is written as any other.
TEST(OutputFile, ANameNearTheLengthLimitIsWrittenLikeAnyOther) {
    ScratchDir dir;
    const long limit = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    // Also catches the -1 that pathconf returns for no limit or an error, and keeps the length
    // below positive.
    ASSERT_GT(limit, 16);
    // Exactly as long as allowed: for a limit of 255, 251 letters and the 4 of ".avi". Any prefix
    // would make it too long.
    const std::string name = std::string(static_cast<std::size_t>(limit) - 4, 'n') + ".avi";
    write_file(dir / name, "old");
    {
        base::OutputFile out(dir / name);
        EXPECT_EQ(out.writing_path().extension(), ".avi");
        EXPECT_LE(out.writing_path().filename().string().size(), static_cast<std::size_t>(limit));
        out.write("new");
        out.commit();
    }
    EXPECT_EQ(read_file(dir / name), "new");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{name});
}

TEST(OutputFile, DashIsStandardOutput) {
    ScratchDir dir;
    const RunResult r = run(dir.path(), writer, {"-", "to stdout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "to stdout");
    // A file named "-" would show up here.
    EXPECT_TRUE(folder_entries(dir.path()).empty());
}

TEST(OutputFile, BigFilesAndFailedCreatesLeaveNothingBehind) {
    ScratchDir dir;
    const std::string big(3 << 20, 'z');
    base::write_file(dir / "out", big);
    EXPECT_EQ(base::read_whole_file(dir / "out"), big);
    try {
        base::write_file(dir / "no_such_folder" / "out", "x");
        FAIL() << "no exception";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_folder/out: No such file or directory"), std::string::npos)
            << e.what();
    }
    // The failed write neither created the absent folder nor disturbed the file beside it.
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

TEST(InputFile, ReadErrorsNameTheFileAndTheReason) {
    ScratchDir dir;
    try {
        base::read_whole_file(dir / "missing");
        FAIL() << "no exception";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot open " + (dir / "missing").string() + ": No such file"),
                  std::string::npos) << e.what();
    }
    // On Linux a folder can be opened for reading and only the read fails, so checking the open
    // alone would miss this.
    EXPECT_THROW(base::read_whole_file(dir.path()), base::file_error) << "a folder is no input";
}

TEST(SameFile, SeesThroughLinks) {
    ScratchDir dir;
    write_file(dir / "a", "x");
    fs::create_symlink("a", dir / "b");
    EXPECT_TRUE(base::same_file(dir / "a", dir / "b"));
    // A missing name gives false, not an exception.
    EXPECT_FALSE(base::same_file(dir / "a", dir / "missing"));
}

}  // namespace
