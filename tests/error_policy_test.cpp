// Every program names itself at the start of each line it prints on a
// failure, and ends with the one exit status of its kind: 2 for a command
// line it cannot run and 1 for any other failure; the label tools return 255
// for both and say "Error: Cannot open one or more of the files..." on their
// console when a file cannot be read.
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace base::testing;

struct failure_case {
    const char* program;
    const char* arguments;  // run in an empty folder
    int status;
    const char* console;  // all of standard output
};

constexpr const char* cannot_open = "Error: Cannot open one or more of the files...\n";

const failure_case failure_cases[] = {
    // A command line the program cannot run.
    {"korvid", "--no-such-option", 2, ""},
    {"lumeo", "--zoom 0", 2, ""},
    {"feltra", "--frames none", 2, ""},
    {"quorral", "--no-such-option", 255, ""},
    {"sparrel", "--no-such-option", 255, ""},
    // An input that is not there.
    {"korvid", "--vocabulary absent.txt absent.mfc out", 1, ""},
    {"lumeo", "--replay absent.events", 1, ""},
    {"feltra", "--no-preview", 1, ""},
    {"quorral", "", 255, cannot_open},
    {"sparrel", "absent.lab out.lab", 255, cannot_open},
    // An input that is not what the tool reads.
    {"sparrel", "not_labels.lab out.lab", 255, ""},
    {"quorral", "--base not_labels.lab", 255, ""},
};

TEST(ErrorPolicy, EveryFailureLineNamesTheProgramAndTheStatusFollowsItsKind) {
    for (const failure_case& c : failure_cases) {
        const ScratchDir dir("errors");
        write_file(dir.path() / "not_labels.lab", "these are not labels\n");
        const std::string program = c.program;
        const RunResult result = run_shell(dir.path(), "unset DISPLAY; " + shell_quote(std::string(TOOLKIT_BIN_DIR) +
                                                                                        "/" + program) +
                                                           " " + c.arguments);
        const std::string what = program + " " + c.arguments;
        EXPECT_EQ(result.status, c.status) << what << "\n" << result.err;
        EXPECT_EQ(result.out, c.console) << what;
        EXPECT_FALSE(result.err.empty()) << what;
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.rfind(program + ": ", 0), 0u) << what << ": " << line;
        if (c.status == 2) {
            EXPECT_NE(result.err.find("(try '" + program + " --help')"), std::string::npos) << what;
        }
    }
}

}  // namespace
