// Which names count as one file when a run declares its inputs and outputs.
#include "base/file_roles.h"
#include "base/messages.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace base::testing;
namespace fs = std::filesystem;

// The message refuse_overlaps gives for one input and one output, or "" when
// it lets them pass. Runs in `dir`, so that the names are relative.
std::string verdict(const fs::path& dir, const std::string& input, const std::string& output,
                    bool replaceable = false) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    base::file_roles files;
    base::add_input(files, "reference", input).replaceable = replaceable;
    base::add_output(files, "result file", output);
    std::string message;
    try {
        base::refuse_overlaps(files);
    } catch (const base::file_error& e) {
        message = e.what();
    }
    fs::current_path(before);
    return message;
}

TEST(FileRoles, NamesThatReachOneFileAreRefused) {
    ScratchDir dir;
    write_file(dir / "ref.mlf", "labels\n");
    fs::create_directory(dir / "sub");
    fs::create_symlink("ref.mlf", dir / "link");
    fs::create_symlink("../ref.mlf", dir / "sub" / "up");
    fs::create_hard_link(dir / "ref.mlf", dir / "hard");
    fs::create_symlink("new.txt", dir / "dangling");
    fs::create_directories(dir / "deep" / "a" / "b");
    fs::create_symlink("deep/a/b", dir / "ab");
    const struct {
        const char* input;
        const char* output;
        bool refused;
    } cases[] = {
        {"ref.mlf", "ref.mlf", true},
        {"ref.mlf", "./sub/../ref.mlf", true},
        {"ref.mlf", "link", true},
        {"link", "sub/up", true},
        {"ref.mlf", "hard", true},
        {"dangling", "new.txt", true},         // neither exists: the path it would be created at
        {"deep/a/x", "ab/../x", true},       // ".." of a link's target, not of the link
        {"x", "ab/../x", false},
        {"missing", "./missing", true},
        {"ref.mlf", "other", false},
        {"ref.mlf", "sub/ref.mlf", false},
        {"/dev/null", "/dev/null", false},     // writing a device replaces nothing
    };
    for (const auto& c : cases) {
        const std::string message = verdict(dir.path(), c.input, c.output);
        EXPECT_EQ(!message.empty(), c.refused) << c.input << " / " << c.output << ": " << message;
    }
    EXPECT_EQ(verdict(dir.path(), "ref.mlf", "link"), "result file link is the reference ref.mlf; nothing written");
}

// A filter may replace its input by a complete new file, but not write over
// it in place through standard output.
TEST(FileRoles, AReplaceableInputIsRefusedOnlyToOutputWrittenInPlace) {
    ScratchDir dir;
    write_file(dir / "in.lab", "labels\n");
    EXPECT_EQ(verdict(dir.path(), "in.lab", "in.lab", true), "");
    EXPECT_EQ(verdict(dir.path(), "in.lab", "-", true), "");  // standard output is not in.lab here
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    const fs::path input = dir / "in.lab";
    std::FILE* file = std::fopen(input.c_str(), "r+");
    ASSERT_NE(file, nullptr);
    std::fflush(stdout);
    ::dup2(::fileno(file), STDOUT_FILENO);
    const std::string to_stdout = verdict(dir.path(), "in.lab", "-", true);
    const std::string to_dev_stdout = verdict(dir.path(), "in.lab", "/dev/stdout", true);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::fclose(file);
    EXPECT_EQ(to_stdout, "result file standard output is the reference in.lab; nothing written");
    EXPECT_EQ(to_dev_stdout, "result file /dev/stdout is the reference in.lab; nothing written");
    EXPECT_EQ(read_file(input), "labels\n");
}

TEST(FileRoles, TwoOutputsOfOneFileAreRefused) {
    ScratchDir dir;
    fs::create_directory(dir / "out");
    base::file_roles files;
    base::add_output(files, "result file", dir / "out" / "result");
    base::add_output(files, "label file", dir / "out" / ".." / "out" / "result");
    try {
        base::refuse_overlaps(files);
        ADD_FAILURE() << "accepted";
    } catch (const base::file_error& e) {
        EXPECT_NE(std::string(e.what()).find(" is also the result file "), std::string::npos) << e.what();
    }
}

}  // namespace
