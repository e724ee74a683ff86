// The output policy against every kind of target and under faults.
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace base::testing;
namespace fs = std::filesystem;

const std::string writer = WRITE_OUTPUT_PATH;

std::uint64_t free_bytes(const fs::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return 0;
    return std::uint64_t{info.f_bavail} * info.f_frsize;
}

// Whether `condition` holds within `limit`, asked every few milliseconds.
template <typename Condition>
bool soon(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(OutputFile, ReplacesARegularFileAndLeavesNoTemporary) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    ::chmod((dir / "out").c_str(), 0640);
    base::write_file(dir / "out", "new");
    EXPECT_EQ(read_file(dir / "out"), "new");
    EXPECT_EQ(fs::status(dir / "out").permissions() & fs::perms::all, fs::perms(0640)) << "mode kept";
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, FollowsALinkAndReplacesItsTarget) {
    ScratchDir dir;
    fs::create_directory(dir / "data");
    write_file(dir / "data" / "real", "old");
    fs::create_symlink("data/real", dir / "link");
    fs::create_symlink("link", dir / "link2");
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
    std::thread reader([&] { got = read_file(dir / "pipe"); });
    base::write_file(dir / "pipe", "through the pipe");
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, WritesACharacterDeviceInPlace) {
    base::write_file("/dev/null", "discarded");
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
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(base::write_file(dir / "locked" / "out", "new"), base::file_error);
        fs::permissions(dir / "locked", fs::perms::owner_all);
        EXPECT_EQ(read_file(dir / "locked" / "out"), "old");
    }
}

TEST(OutputFile, KeepsAReadOnlyFile) {
    ScratchDir dir;
    write_file(dir / "out", "old");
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
    const RunResult r = run_shell(dir.path(), shell_quote(writer) + " /dev/stdout appended >>log");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "log"), "kept\nappended");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"log"});
}

TEST(OutputFile, WithoutCommitTheEarlierFileStays) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    {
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
    out.release_descriptor();
    write_file(out.writing_path(), "frames");
    out.commit();
    EXPECT_EQ(read_file(dir / "video.avi"), "frames");
}

TEST(OutputFile, AFullDiskIsAnErrorAndTheEarlierFileStays) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    write_file(disk / "out", "old");
    const RunResult run_result = run(disk.path(), writer, {"out", std::string(1000, 'x'), "1000"});
    EXPECT_EQ(run_result.status, 1);
    EXPECT_NE(run_result.err.find("cannot write out: No space left on device"), std::string::npos) << run_result.err;
    EXPECT_EQ(read_file(disk / "out"), "old");
    EXPECT_EQ(folder_entries(disk.path()), std::vector<std::string>{"out"});
}

// A big replaced file is freed by a helper process after the run; its space
// must come back, or the third run of three would find the disk full.
TEST(OutputFile, AReplacedBigFileIsFreedSoonAfterTheRun) {
    SmallDisk disk(10 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string block(4096, 'x');  // 1024 of them: 4 MB, over the helper's threshold
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const RunResult r = run(disk.path(), writer, {"out", block, "1024"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(soon([&] { return free_bytes(disk.path()) > (5 << 20); })) << free_bytes(disk.path());
    }
    EXPECT_EQ(fs::file_size(disk / "out"), std::uintmax_t{4} << 20);
    EXPECT_EQ(folder_entries(disk.path()), std::vector<std::string>{"out"});
}

// The helper holds none of the program's descriptors: a caller reading its
// output to the end is not kept waiting while the helper lives on (here held
// up by strace for 3 s before it exits; only the helper ends with exit(),
// every process of ours with exit_group()).
TEST(OutputFile, ACallerReadingTheOutputDoesNotWaitForTheHelper) {
    if (!strace_available()) GTEST_SKIP() << "strace is missing";
    using clock = std::chrono::steady_clock;
    ScratchDir dir;
    write_file(dir / "out", std::string(3 << 20, 'o'));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const std::string command = "cd " + shell_quote(dir.path().string()) +
                                " && strace -f -qq -o /dev/null -e trace=exit -e inject=exit:delay_enter=3000000 "
                                "sh -c 'exec \"$0\" \"$@\" >pipe 2>&1' " +
                                shell_quote(writer) + " out new";
    const auto start = clock::now();
    std::thread runner([&] { std::system(command.c_str()); });
    const int fd = ::open((dir / "pipe").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char byte;
    while (::read(fd, &byte, 1) > 0) {
    }
    const auto end_of_file = clock::now() - start;
    ::close(fd);
    runner.join();
    const auto whole_run = clock::now() - start;
    EXPECT_GE(whole_run, std::chrono::seconds(3)) << "the helper was not held up: was there one?";
    EXPECT_LT(end_of_file, std::chrono::milliseconds(2000));
    EXPECT_EQ(read_file(dir / "out"), "new");
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"out", "pipe"}));
}

TEST(OutputFile, AKilledRunLeavesTheEarlierFileAndTheNextRunClearsItsTemporary) {
    if (!strace_available()) GTEST_SKIP() << "strace is missing";
    for (const char* call : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(call);
        ScratchDir dir;
        write_file(dir / "out", "old");
        const RunResult killed = run_killed_at(dir.path(), call, 1, writer, {"out", "new"});
        EXPECT_EQ(killed.signal, 9);
        EXPECT_EQ(read_file(dir / "out"), "old");
        EXPECT_EQ(run(dir.path(), writer, {"out", "newer"}).status, 0);
        EXPECT_EQ(read_file(dir / "out"), "newer");
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});
    }
}

TEST(OutputFile, RestartDropsWhatWasWrittenUnlessItHasGoneOut) {
    ScratchDir dir;
    write_file(dir / "out", "old");
    {
        base::OutputFile out(dir / "out");
        out.write(std::string(3 << 20, 'x'));
        out.buffer() += "held";
        out.restart();
        out.buffer() += "new";
        out.commit();
    }
    EXPECT_EQ(read_file(dir / "out"), "new");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"out"});

    base::OutputFile device("/dev/null");  // written in place
    device.buffer() += "held";
    EXPECT_NO_THROW(device.restart());
    device.write("gone out");
    EXPECT_THROW(device.restart(), base::file_error);
}

TEST(OutputFile, AnotherRunsTemporaryIsLeftAlone) {
    ScratchDir dir;
    const fs::path live = base::temporary_name(dir / "out", ::getppid());  // a process that runs
    write_file(live, "someone else's");
    base::write_file(dir / "out", "mine");
    EXPECT_TRUE(fs::exists(live));
}

TEST(OutputFile, DashIsStandardOutput) {
    ScratchDir dir;
    const RunResult r = run(dir.path(), writer, {"-", "to stdout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "to stdout");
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
    EXPECT_THROW(base::read_whole_file(dir.path()), base::file_error) << "a folder is no input";
}

TEST(SameFile, SeesThroughLinks) {
    ScratchDir dir;
    write_file(dir / "a", "x");
    fs::create_symlink("a", dir / "b");
    EXPECT_TRUE(base::same_file(dir / "a", dir / "b"));
    EXPECT_FALSE(base::same_file(dir / "a", dir / "missing"));
}

}  // namespace
