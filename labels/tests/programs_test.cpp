// Runs quorral and sparrel as a user would, each in a scratch folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace labels {
namespace {

using test::fixture;
using test::read_file;
using test::run;
using test::ScratchDir;
using test::write_file;

const std::string head = "#!MLF!#\n\"*/full.lab\"\n";
const std::string open_failure = "Error: Cannot open one or more of the files...\n";
const std::string old_output = "previous content\n";

void copy_example_tiers(const ScratchDir& dir) {
    std::filesystem::copy_file(fixture("example_rethic.TextGrid"), dir / "rethic.textgrid");
    std::filesystem::copy_file(fixture("example_molvant.TextGrid"), dir / "molvant.textgrid");
}

TEST(Quorral, MergesPraatFilesWholeAndInAWindow) {
    ScratchDir dir;
    copy_example_tiers(dir);
    auto result = run(dir, QUORRAL_PATH, "");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              head + "0 5000000 garbage\n5000000 9000000 up\n9000000 12000000 garbage\n"
                     "12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 down\n"
                     "31000000 40000000 garbage\n40000000 46000000 close\n46000000 60000000 garbage\n.");

    // Arguments after the second are ignored; text after a number too.
    result = run(dir, QUORRAL_PATH, "' 1.0' 4.7s extra");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              head + "12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 down\n"
                     "31000000 40000000 garbage\n40000000 46000000 close\n.");

    // Window texts without a number read as 0.
    result = run(dir, QUORRAL_PATH, "abc xyz");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), head + ".");
}

TEST(Quorral, ReadsUtf16AndCrlfTiers) {
    ScratchDir dir;
    copy_example_tiers(dir);
    const auto whole_example = [&] {
        EXPECT_EQ(run(dir, QUORRAL_PATH, "").status, 0);
        return read_file(dir / "labelsForHTK.mlf");
    };
    const std::string lf_result = whole_example();
    std::filesystem::copy_file(fixture("example_molvant_crlf.TextGrid"), dir / "molvant.textgrid",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(whole_example(), lf_result);

    std::filesystem::copy_file(fixture("nonascii_utf16.TextGrid"), dir / "molvant.textgrid",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(whole_example(), head + "0 5000000 garbage\n5000000 9000000 up\n9000000 10000000 garbage\n"
                                      "10000000 20000000 göz_açık\n20000000 25000000 garbage\n"
                                      "25000000 30000000 garbage\n.");
}

TEST(Quorral, OneArgumentIsRefused) {
    ScratchDir dir;
    copy_example_tiers(dir);
    const auto result = run(dir, QUORRAL_PATH, "1.0");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "Invalid usage of the function!!! ");
    EXPECT_FALSE(std::filesystem::exists(dir / "labelsForHTK.mlf"));
}

TEST(Quorral, MissingInputLeavesOutputAlone) {
    for (const char* missing : {"rethic.textgrid", "molvant.textgrid"}) {
        ScratchDir dir;
        copy_example_tiers(dir);
        std::filesystem::remove(dir / missing);
        auto result = run(dir, QUORRAL_PATH, "");
        EXPECT_EQ(result.status, 255) << missing;
        EXPECT_EQ(result.out, open_failure) << missing;
        EXPECT_NE(result.err.find(std::string(missing) + ": No such file or directory"), std::string::npos)
            << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "labelsForHTK.mlf")) << "none created";

        write_file(dir / "labelsForHTK.mlf", old_output);
        result = run(dir, QUORRAL_PATH, "1 4");
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output) << "existing output untouched";
    }
}

TEST(Quorral, TextWithBlankIsRefusedAndNothingWritten) {
    ScratchDir dir;
    copy_example_tiers(dir);
    std::filesystem::copy_file(fixture("text_with_blank.TextGrid"), dir / "molvant.textgrid",
                               std::filesystem::copy_options::overwrite_existing);
    write_file(dir / "labelsForHTK.mlf", old_output);
    const auto result = run(dir, QUORRAL_PATH, "");
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("molvant.textgrid: interval 2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\"open door\" holds white space"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output);
}

TEST(Quorral, OverlappingTiersAreWrittenWithAWarning) {
    ScratchDir dir;
    write_file(dir / "rethic.textgrid", test::textgrid({{"0", "1.5", "\"up\""}, {"1.5", "3", "\"\""}}));
    write_file(dir / "molvant.textgrid",
               test::textgrid({{"0", "1", "\"\""}, {"1", "2", "\"open\""}, {"2", "3", "\"\""}}));
    const auto result = run(dir, QUORRAL_PATH, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("warning: record 3 (up) ends at 15000000, before its start 20000000"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              head + "0 10000000 garbage\n10000000 20000000 open\n20000000 15000000 up\n"
                     "15000000 30000000 garbage\n.");
}

TEST(Quorral, UnwritableOutputIsAnOpenFailure) {
    ScratchDir dir;
    copy_example_tiers(dir);
    std::filesystem::create_directory(dir / "labelsForHTK.mlf");
    const auto result = run(dir, QUORRAL_PATH, "");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("labelsForHTK.mlf"), std::string::npos) << result.err;
}

TEST(Sparrel, FiltersIntoNewFileOrInPlace) {
    ScratchDir dir;
    const std::string input = "#!MLF!#\n\"*/rec.lab\"\n0 10 SILENCE\n10 20 left\n20 30 garbage\n30 40 right\n.\n";
    write_file(dir / "in.mlf", input);
    auto result = run(dir, SPARREL_PATH, "in.mlf out.mlf ignored");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string expected = head + "10 20 left\n30 40 right\n.";
    EXPECT_EQ(read_file(dir / "out.mlf"), expected);

    result = run(dir, SPARREL_PATH, "in.mlf in.mlf");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "in.mlf"), expected);
}

TEST(Sparrel, TooFewArgumentsGiveUsage) {
    ScratchDir dir;
    for (const char* args : {"", "in.mlf"}) {
        const auto result = run(dir, SPARREL_PATH, args);
        EXPECT_EQ(result.status, 255) << args;
        EXPECT_EQ(result.out, "Invalid usage of the \"sparrel\" function!!!\n") << args;
    }
}

TEST(Sparrel, OpenFailuresLeaveOutputAlone) {
    ScratchDir dir;
    write_file(dir / "out.mlf", old_output);
    auto result = run(dir, SPARREL_PATH, "missing.mlf out.mlf");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("missing.mlf: No such file or directory"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.mlf"), old_output);

    result = run(dir, SPARREL_PATH, "missing.mlf new.mlf");
    EXPECT_EQ(result.status, 255);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.mlf"));

    write_file(dir / "in.mlf", head + "0 1 a\n.");
    result = run(dir, SPARREL_PATH, "in.mlf no_folder/out.mlf");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("no_folder/out.mlf"), std::string::npos) << result.err;
}

TEST(Sparrel, IncompleteLastLineIsReportedOnStderr) {
    ScratchDir dir;
    write_file(dir / "in.mlf", head + "0 1 a\n1 2\n");
    const auto result = run(dir, SPARREL_PATH, "in.mlf out.mlf");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("in.mlf"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.mlf"), head + "0 1 a\n.");
}

TEST(Programs, HelpExitsZero) {
    ScratchDir dir;
    for (const char* program : {QUORRAL_PATH, SPARREL_PATH}) {
        const auto result = run(dir, program, "--help");
        EXPECT_EQ(result.status, 0) << program;
        EXPECT_NE(result.out.find("usage: "), std::string::npos) << program;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "help writes no file";
}

}  // namespace
}  // namespace labels
