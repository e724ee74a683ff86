// The command-line helper that every program uses.
#include "base/command_line.h"
#include "base/testing/test_support.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
    std::optional<int> status;
    std::string name;
    bool quiet = false;
    std::vector<std::string> positional;
    std::string err;
};

Parsed parse(std::vector<std::string> words) {
    Parsed p;
    base::CommandLine cl("prog", "[options] [A [B]]", "Does things.");
    cl.option("--name", "NAME", "a name", p.name);
    cl.flag("--quiet", "say less", p.quiet);
    cl.option("--count", "N", "a count", [](std::string_view v) {
        if (v != "3") throw base::usage_error("--count must be 3, not '" + std::string(v) + "'");
    });
    cl.positionals(2);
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
    EXPECT_EQ(parse({"-", "-5"}).positional, (std::vector<std::string>{"-", "-5"})) << "dash and numbers";
    EXPECT_EQ(parse({"--", "--name"}).positional, std::vector<std::string>{"--name"});
}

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
    EXPECT_EQ(help.rfind("usage: prog [A]\nDoes things.\n", 0), 0u) << help;
    EXPECT_NE(help.find("  --name NAME           a name\n                        over two lines\n"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos);
}

TEST(CommandLine, ExtraPositionalsAreIgnoredWithAWarning) {
    const Parsed p = parse({"a", "b", "c"});
    EXPECT_FALSE(p.status);
    EXPECT_EQ(p.positional, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.err, "prog: warning: ignoring extra argument 'c'\n");
}

}  // namespace
