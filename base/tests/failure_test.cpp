// Each kind of error becomes its lines and its exit status in one place.
#include "base/failure.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using namespace base::testing;

// Hands one exception of each kind to base::report_failure under two policies and checks the exit
// status, the stderr text and what reaches a separate console stream. report() gathers these three
// into a Reported, the type in which the table also states what it expects. The last test goes
// through run_reporting_failures, where the status comes from the body or from the exception it
// throws.
struct Reported {
    int status;
    std::string err;
    std::string console;
};

Reported report(const std::exception& error, const base::failure_policy& policy) {
    ScratchDir dir;
    // Declared after dir, so the file is closed before its folder is removed.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> console(std::fopen((dir / "console").c_str(), "w"),
                                                                  std::fclose);
    ::testing::internal::CaptureStderr();
    const int status = base::report_failure(error, policy, console.get());
    // The stream is closed only when the function returns, after read_file has run, so buffered
    // text must be flushed here.
    std::fflush(console.get());
    return {status, ::testing::internal::GetCapturedStderr(), read_file(dir / "console")};
}

TEST(Failure, EachKindHasItsLinesAndStatusUnderEachPolicy) {
    base::set_program_name("prog");
    const std::string cannot_open = "Error: Cannot open one or more of the files...\n";
    const struct {
        const char* kind;
        // Held by pointer, so that each error keeps its own type; copied into a plain
        // std::exception it would be sliced and the kinds could not be told apart.
        std::shared_ptr<std::exception> error;
        // The two policies differ in status, 255 throughout for label_tool, and in extra text: a
        // second stderr line for a format error, a console line for file and other errors.
        Reported toolkit, label_tool;
    } cases[] = {
        {"usage", std::make_shared<base::usage_error>("bad"),
         {2, "prog: bad (try 'prog --help')\n", ""}, {255, "prog: bad (try 'prog --help')\n", ""}},
        {"file", std::make_shared<base::file_error>("cannot open x: No such file or directory"),
         {1, "prog: cannot open x: No such file or directory\n", ""},
         {255, "prog: cannot open x: No such file or directory\n", cannot_open}},
        {"format", std::make_shared<base::format_error>("x: line 2: not a label line"),
         {1, "prog: x: line 2: not a label line\n", ""},
         {255, "prog: x: line 2: not a label line\nprog: nothing written\n", ""}},
        {"overlap", std::make_shared<base::overlap_error>("output x is the input x; nothing written"),
         {1, "prog: output x is the input x; nothing written\n", ""},
         {255, "prog: output x is the input x; nothing written\n", ""}},
        {"other", std::make_shared<std::runtime_error>("out of memory"), {1, "prog: out of memory\n", ""},
         {255, "prog: out of memory\n", cannot_open}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const auto& [policy, expected] :
             {std::pair{base::toolkit_failures, c.toolkit}, std::pair{base::label_tool_failures, c.label_tool}}) {
            const Reported got = report(*c.error, policy);
            EXPECT_EQ(got.status, expected.status);
            EXPECT_EQ(got.err, expected.err);
            EXPECT_EQ(got.console, expected.console);
        }
    }
}

TEST(Failure, RunReportingFailuresPassesTheBodysStatusOn) {
    EXPECT_EQ(base::run_reporting_failures([] { return 3; }), 3);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(base::run_reporting_failures([]() -> int { throw base::file_error("cannot read x"); }), 1);
    // Asks for the name instead of expecting "prog", which another test sets and which is missing
    // when this one runs alone.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), base::program_name() + ": cannot read x\n");
}

}  // namespace
