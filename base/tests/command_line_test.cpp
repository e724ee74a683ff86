// The command-line helper that every program uses.
#include "base/command_line.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

namespace {

// Drives base::CommandLine with lists of words and checks the status, the stored values and the
// stderr text that come back. Parsed and parse() serve the tests of general syntax with one fixed
// set of options, while the typed options are registered anew for each case in their own test and
// store into Typed. An empty status means that parsing succeeded and the run goes on; a number is
// the exit status to end with, 0 after help or version and 2 after a usage error.
struct Parsed {
    std::optional<int> status;
    std::string name;
    bool quiet = false;
    std::vector<std::string> positional;
    std::string err;
};

// Takes the words by value, so that the c_str() pointers put into argv stay valid while cl.parse()
// runs. The options store straight into p.
Parsed parse(std::vector<std::string> words) {
    Parsed p;
    base::CommandLine cl("prog", "[options] [A [B]]", "Does things.");
    cl.option("--name", "NAME", "a name", p.name);
    cl.flag("--quiet", "say less", p.quiet);
    // A custom check refuses a value by throwing usage_error; cl.parse() turns that into the
    // message and status 2 instead of letting it escape.
    cl.option("--count", "N", "a count", [](std::string_view v) {
        if (v != "3") throw base::usage_error("--count must be 3, not '" + std::string(v) + "'");
    });
    // A single number is the upper limit: a third positional is dropped with a warning.
    cl.positionals(2);
    // No null pointer closes this argv, so the count passed to parse() is its only bound.
    std::vector<const char*> argv{"prog"};
    for (const auto& w : words) argv.push_back(w.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    p.status = cl.parse(static_cast<int>(argv.size()), argv.data());
    ::testing::internal::GetCapturedStdout();
    p.err = ::testing::internal::GetCapturedStderr();
    p.positional = cl.positional_args();
    return p;
}

TEST(CommandLine, TakesBothValueFormsFlagsAndPositionals) {
    const Parsed a = parse({"--name", "x", "--quiet", "in", "out"});
    const Parsed b = parse({"--name=x", "in", "--quiet", "out"});
    for (const Parsed& p : {a, b}) {
        EXPECT_FALSE(p.status);
        EXPECT_EQ(p.name, "x");
        EXPECT_TRUE(p.quiet);
        EXPECT_EQ(p.positional, (std::vector<std::string>{"in", "out"}));
    }
    // A lone dash and a negative number are positionals, not unknown options.
    EXPECT_EQ(parse({"-", "-5"}).positional, (std::vector<std::string>{"-", "-5"})) << "dash and numbers";
    // The word -- ends the options and is not kept itself; --name after it asks for no value.
    EXPECT_EQ(parse({"--", "--name"}).positional, std::vector<std::string>{"--name"});
}

// The whole of stderr is compared, so a second line would fail too. For --x=1 the message names
// only the part before the equals sign.
TEST(CommandLine, UsageErrorsAreOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--x"}, "prog: unknown option '--x' (try 'prog --help')\n"},
        {{"--x=1"}, "prog: unknown option '--x' (try 'prog --help')\n"},
        {{"--name"}, "prog: option '--name' needs a value (try 'prog --help')\n"},
        {{"--quiet=yes"}, "prog: option '--quiet' takes no value (try 'prog --help')\n"},
        {{"--count", "4"}, "prog: --count must be 3, not '4' (try 'prog --help')\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.words);
        EXPECT_EQ(p.status, 2) << c.words[0];
        EXPECT_EQ(p.err, c.message);
    }
}

TEST(CommandLine, HelpAndVersionEndTheRunWithSuccess) {
    for (const char* word : {"-h", "--help", "--version"}) EXPECT_EQ(parse({word}).status, 0) << word;
    base::CommandLine cl("prog", "[A]", "Does things.");
    std::string name;
    cl.option("--name", "NAME", "a name\nover two lines", name);
    const std::string help = cl.help_text();
    // With position 0, rfind matches only at the very start of the text.
    EXPECT_EQ(help.rfind("usage: prog [A]\nDoes things.\n", 0), 0u) << help;
    // Descriptions start at column 24: two blanks, the 11 characters of "--name NAME" and 11
    // blanks. A line break in the description continues at the same column.
    EXPECT_NE(help.find("  --name NAME           a name\n                        over two lines\n"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos);
}

TEST(CommandLine, ExtraPositionalsAreIgnoredWithAWarning) {
    const Parsed p = parse({"a", "b", "c"});
    EXPECT_FALSE(p.status);
    EXPECT_EQ(p.positional, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.err, "prog: warning: ignoring extra argument 'c'\n");
}

struct Typed {
    std::int64_t count = 0;
    double ratio = 0;
    std::string mode;
    std::string file;
};

// The typed options and a minimum positional count: what they store, and
// their one wording of a refusal.
TEST(CommandLine, TypedOptionsCheckTheirValuesInOneWording) {
    // The err texts leave out the "prog: " and the help hint, which the loop adds. The word nan
    // needs a case of its own because it compares false with both bounds, so a test for "below or
    // above" would let it through.
    const struct {
        std::vector<std::string> words;
        std::optional<int> status;
        std::string err;
    } cases[] = {
        {{"--count", "-3", "--ratio", "0.5", "--mode", "fast", "--file", "f", "a"}, std::nullopt, ""},
        {{"--count", "11", "a"}, 2, "option '--count' needs a whole number from -5 to 10, not '11'"},
        {{"--count", "1.5", "a"}, 2, "option '--count' needs a whole number from -5 to 10, not '1.5'"},
        {{"--count=", "a"}, 2, "option '--count' needs a whole number from -5 to 10, not ''"},
        {{"--ratio", "2", "a"}, 2, "option '--ratio' needs a number from 0 to 1.5, not '2'"},
        {{"--ratio", "nan", "a"}, 2, "option '--ratio' needs a number from 0 to 1.5, not 'nan'"},
        {{"--mode", "Fast", "a"}, 2, "option '--mode' needs one of fast, slow, not 'Fast'"},
        {{"--file=", "a"}, 2, "option '--file' needs a value"},
        {{}, 2, "missing argument: 1 needed, 0 given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // A fresh target and parser for each case keep one case's values out of the next.
        Typed t;
        base::CommandLine cl("prog", "[options] A [B]", "Does things.");
        cl.integer("--count", "N", "a count", t.count, std::int64_t{-5}, std::int64_t{10});
        cl.number("--ratio", "R", "a ratio", t.ratio, 0, 1.5);
        cl.choice("--mode", "MODE", "how", {"fast", "slow"}, t.mode);
        cl.non_empty("--file", "FILE", "a file", t.file);
        // With two numbers the first is the minimum, so an empty command line is refused with "1
        // needed, 0 given".
        cl.positionals(1, 2);
        std::vector<const char*> argv{"prog"};
        for (const auto& w : c.words) argv.push_back(w.c_str());
        ::testing::internal::CaptureStderr();
        const std::optional<int> status = cl.parse(static_cast<int>(argv.size()), argv.data());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (c.status) {
            EXPECT_EQ(err, "prog: " + c.err + " (try 'prog --help')\n");
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(t.count, -3);
            EXPECT_EQ(t.ratio, 0.5);
            EXPECT_EQ(t.mode, "fast");
            EXPECT_EQ(t.file, "f");
        }
    }
}

}  // namespace
