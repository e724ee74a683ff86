// Runs quorral and sparrel as a user would, each in a scratch folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>


#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"
#include "labels/garbage_filter.h"

namespace labels {
namespace {

namespace fs = std::filesystem;
using base::testing::folder_entries;
using base::testing::read_file;
using base::testing::run;
using base::testing::run_shell;
using base::testing::ScratchDir;
using base::testing::write_file;
using test::fixture;

// Start of a label file whose list has no name of its own: quorral writes it when no pattern is
// given, and sparrel puts it before bare label lines.
const std::string head = "#!MLF!#\n\"*/full.lab\"\n";
// This fixed text goes to standard output, while the file name and the system's reason go to
// standard error; the tests check the two streams apart.
const std::string open_failure = "Error: Cannot open one or more of the files...\n";
// Stands in the output file before a run that must fail, so that a truncated, replaced or
// half-written output shows up as a difference.
const std::string old_output = "previous content\n";
const std::string quorral_usage = "Invalid usage of the function!!! ";
const std::string sparrel_usage = "Invalid usage of the \"sparrel\" function!!!\n";

// Times count 100 ns units, so 0.5 s is 5000000. The text ends with the dot and no line feed, and
// the tests compare it byte for byte.
const std::string example_merge =
    head + "0 5000000 garbage\n5000000 9000000 up\n9000000 12000000 garbage\n"
           "12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 down\n"
           "31000000 40000000 garbage\n40000000 46000000 close\n46000000 60000000 garbage\n.";

// Without options quorral looks for these two lower-case names in its working folder. molvant is
// the base tier and rethic the fill, so swapping the copies would change the merge.
void copy_example_tiers(const fs::path& dir) {
    fs::copy_file(fixture("example_rethic.TextGrid"), dir / "rethic.textgrid");
    fs::copy_file(fixture("example_molvant.TextGrid"), dir / "molvant.textgrid");
}



// The runs share one folder, so each must replace the label file of the run before it; a stale
// file would fail the next comparison.
TEST(Quorral, MergesPraatFilesWholeAndInAWindow) {
    ScratchDir dir;
    copy_example_tiers(dir.path());
    auto result = run(dir.path(), QUORRAL_PATH);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");  // the garbage it cuts and drops loses nothing
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), example_merge);

    // Arguments after the second are ignored, with a warning; blanks around a number too.
    result = run(dir.path(), QUORRAL_PATH, {" 1.0", "4.7 ", "extra"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("warning: ignoring extra argument 'extra'"), std::string::npos) << result.err;
    // The window 1.0-4.7 s leaves out garbage 0.9-1.2 s, which starts too early, and the last
    // garbage, which ends at 6 s. Nothing is clipped to the window: the first record keeps its own
    // start, 1.2 s.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              head + "12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 down\n"
                     "31000000 40000000 garbage\n40000000 46000000 close\n.");

    // A window of no length, and one that starts before 0.
    EXPECT_EQ(run(dir.path(), QUORRAL_PATH, {"1.2", "1.2"}).status, 0);
    // open starts at 1.2 s but ends later, so nothing fits between 1.2 and 1.2. The run still
    // succeeds and writes a list without records.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), head + ".");
    EXPECT_EQ(run(dir.path(), QUORRAL_PATH, {"-1", "6"}).status, 0);
    // -1 has to be read as a number and not as an unknown option, and a start before 0 cuts
    // nothing off.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), example_merge);
}

TEST(Quorral, ReadsUtf16AndCrlfTiers) {
    ScratchDir dir;
    copy_example_tiers(dir.path());
    // Runs the merge again on whatever tiers the folder holds now and returns the new label file,
    // so replacing molvant.textgrid between calls is enough to test another encoding.
    const auto whole_example = [&] {
        EXPECT_EQ(run(dir.path(), QUORRAL_PATH).status, 0);
        return read_file(dir / "labelsForHTK.mlf");
    };
    const std::string lf_result = whole_example();
    fs::copy_file(fixture("example_molvant_crlf.TextGrid"), dir / "molvant.textgrid",
                  fs::copy_options::overwrite_existing);
    // Line ends of the input must leave no trace: a carriage return kept in a label would make the
    // two results differ.
    EXPECT_EQ(whole_example(), lf_result);

    fs::copy_file(fixture("nonascii_utf16.TextGrid"), dir / "molvant.textgrid", fs::copy_options::overwrite_existing);
    // The UTF-16 label comes out as UTF-8. Neighbouring garbage records, 20000000-25000000 and
    // 25000000-30000000, stay two records and are not joined.
    EXPECT_EQ(whole_example(), head + "0 5000000 garbage\n5000000 9000000 up\n9000000 10000000 garbage\n"
                                      "10000000 20000000 göz_açık\n20000000 25000000 garbage\n"
                                      "25000000 30000000 garbage\n.");
}

TEST(Quorral, UsageErrorsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // on stdout
        std::string err;  // part of stderr
    };
    const std::vector<Case> cases = {
        {{"1.0"}, quorral_usage, ""},
        {{"abc", "4"}, quorral_usage, "START 'abc' is not a number of seconds"},
        {{"1", "xyz"}, quorral_usage, "END 'xyz' is not a number of seconds"},
        {{"1", "4.7s"}, quorral_usage, "END '4.7s' is not a number"},
        {{"", "4"}, quorral_usage, "START '' is not a number"},
        {{"nan", "4"}, quorral_usage, "START 'nan' is not a number"},
        {{"1", "\x01"}, quorral_usage, "END '\\x01' is not a number"},
        {{"4", "1"}, quorral_usage, "END 1 is before START 4"},
        {{"0", "1e400"}, quorral_usage, "END '1e400' is not a number of seconds"},
        {{"0", "inf"}, quorral_usage, "END 'inf' is not a number of seconds"},
        {{"--window", "1"}, "", "quorral: unknown option '--window' (try 'quorral --help')"},
    };
    // One folder serves all the cases because none of them may write; were one to replace the
    // label file, the cases after it would fail as well.
    ScratchDir dir;
    copy_example_tiers(dir.path());
    write_file(dir / "labelsForHTK.mlf", old_output);
    for (const Case& c : cases) {
        const auto result = run(dir.path(), QUORRAL_PATH, c.args);
        // Refusals are compared with exactly 255, so a run that ends with another nonzero status
        // does not pass as one.
        EXPECT_EQ(result.status, 255) << c.args[0];
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output) << c.args[0];
    }
}

TEST(Quorral, RefusesWhatIsNotATextGridNamingIt) {
    // Each reason is the tail of the message for that content. The zeros are built by count, since
    // a literal would end at the first one, and hold no line feed, so the whole file is a single
    // first line of which the test checks just the start. A byte order mark is skipped before the
    // line is quoted.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "; the file is empty"},
        {"hello world", "; its first line is 'hello world'"},
        {std::string(100000, '\0'), "; its first line is '\\0\\0\\0"},
        {"\xEF\xBB\xBFhello", "; its first line is 'hello'"},
        {"File type = \"ooTextFile\"\nObject class = \"PitchTier\"\n", "; its first line is 'File type"},
    };
    // One input is spoilt while the other stays good, so the name in the message must follow the
    // bad file and cannot be a fixed text.
    for (const char* file : {"molvant.textgrid", "rethic.textgrid"}) {
        for (const auto& [content, reason] : cases) {
            // A new folder per case brings back good copies of both tiers; in a shared one, the
            // file spoilt in the first round would still be bad in the second.
            ScratchDir dir;
            copy_example_tiers(dir.path());
            write_file(dir / file, content);
            write_file(dir / "labelsForHTK.mlf", old_output);
            const auto result = run(dir.path(), QUORRAL_PATH);
            EXPECT_EQ(result.status, 255);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(std::string("quorral: ") + file + ": not a Praat TextGrid text file: " +
                                      "it does not begin with the lines File type = \"ooTextFile\" and Object class "
                                      "= \"TextGrid\"" + reason),
                      std::string::npos)
                << result.err;
            EXPECT_NE(result.err.find("nothing written"), std::string::npos);
            EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output);
        }
    }
}

// Two situations for each input: with no label file there, none may be created, and with one
// there, it must keep its content. Both ask that the inputs are opened before the output is
// touched.
TEST(Quorral, MissingInputLeavesOutputAlone) {
    for (const char* missing : {"rethic.textgrid", "molvant.textgrid"}) {
        ScratchDir dir;
        copy_example_tiers(dir.path());
        fs::remove(dir / missing);
        auto result = run(dir.path(), QUORRAL_PATH);
        EXPECT_EQ(result.status, 255) << missing;
        EXPECT_EQ(result.out, open_failure) << missing;
        EXPECT_NE(result.err.find(std::string(missing) + ": No such file or directory"), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(dir / "labelsForHTK.mlf")) << "none created";

        write_file(dir / "labelsForHTK.mlf", old_output);
        result = run(dir.path(), QUORRAL_PATH, {"1", "4"});
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output) << "existing output untouched";
    }
}

TEST(Quorral, TextWithBlankIsRefusedAndNothingWritten) {
    ScratchDir dir;
    copy_example_tiers(dir.path());
    fs::copy_file(fixture("text_with_blank.TextGrid"), dir / "molvant.textgrid", fs::copy_options::overwrite_existing);
    write_file(dir / "labelsForHTK.mlf", old_output);
    const auto result = run(dir.path(), QUORRAL_PATH);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    // Blanks separate the fields of a label line, so a label \"open door\" would read back as the
    // label open followed by another field. The message gives file, tier and interval so that the
    // user can find it in the annotation.
    EXPECT_NE(result.err.find("molvant.textgrid: tier \"word\", interval 2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\"open door\" holds white space"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output);
}

// A fill boundary inside a labelled base interval: the fill interval is
// clipped to the garbage interval it fills, never written backwards, and
// what it lost is reported.
TEST(Quorral, OverlappingFillIsClippedToTheGarbageItFills) {
    ScratchDir dir;
    // The boundary at 1.5 s falls inside open, 1-2 s. up starts over the first garbage, 0-1 s, but
    // ends beyond it and is dropped; down ends over the second garbage, 2-3 s, and keeps 2-2.5 s.
    write_file(dir / "rethic.textgrid", test::textgrid({{"0", "1.5", "\"up\""}, {"1.5", "2.5", "\"down\""}, {"2.5", "3", "\"\""}}));
    write_file(dir / "molvant.textgrid",
               test::textgrid({{"0", "1", "\"\""}, {"1", "2", "\"open\""}, {"2", "3", "\"\""}}));
    const auto result = run(dir.path(), QUORRAL_PATH);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // The whole of standard error is compared, so a further message would fail the test. The
    // status stays 0 because a loss is a warning and the labels are written.
    EXPECT_EQ(result.err, "quorral: warning: 2 fill intervals cut or dropped\n"
                          "quorral:   rethic.textgrid, interval 1 (up, 0-1.5 s): dropped: 0-1.5 s lies under garbage "
                          "0-1 s, open 1-2 s\n"
                          "quorral:   rethic.textgrid, interval 2 (down, 1.5-2.5 s): cut to 2-2.5 s: 1.5-2 s lies "
                          "under open 1-2 s\n");
    // With up dropped, 0-1 s remains garbage; the list has no hole and no overlap.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              head + "0 10000000 garbage\n10000000 20000000 open\n20000000 25000000 down\n"
                     "25000000 30000000 garbage\n.");
}

TEST(Quorral, UnwritableOutputIsAnOpenFailure) {
    ScratchDir dir;
    copy_example_tiers(dir.path());
    // A folder under the output's name makes opening fail for any user, whereas taking away write
    // permission would not stop a run as root.
    fs::create_directory(dir / "labelsForHTK.mlf");
    const auto result = run(dir.path(), QUORRAL_PATH);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("labelsForHTK.mlf"), std::string::npos) << result.err;
}

// Label inputs as sparrel meets them, and what it makes of each.
TEST(Sparrel, FiltersEveryKindOfLabelFileOrRefusesIt) {
    struct Case {
        const char* what;
        std::string input;
        std::string output;   // empty: refused, the earlier output stays
        std::string message;  // part of stderr when refused
    };
    // By default garbage and silence are dropped in upper or lower case, but sil is kept. Records
    // that stay keep their scores; runs of blanks shrink to one space, line ends become plain line
    // feeds, and a list that loses its last record still keeps its pattern line and dot. Line
    // numbers in the messages count from 1 and include the header lines.
    const std::vector<Case> cases = {
        {"scored HVite lines", "#!MLF!#\n\"*/rec01.rec\"\n0 2000000 silence -1520.3\n2000000 5000000 LEFT -2300.5\n"
                               "5000000 6000000 sil -80.25\n6000000 9000000 GARBAGE -700\n.\n",
         "#!MLF!#\n\"*/rec01.rec\"\n2000000 5000000 LEFT -2300.5\n5000000 6000000 sil -80.25\n.", ""},
        {"aux fields", "#!MLF!#\n\"*/a.rec\"\n0 5 LEFT -1.5 L_PART   -0.5\t\n5 9 silence -2 aux -1\n.",
         "#!MLF!#\n\"*/a.rec\"\n0 5 LEFT -1.5 L_PART -0.5\n.", ""},
        {"plain label file", "0 10 garbage\n10 20 open\n20 30 close\n",
         head + "10 20 open\n20 30 close\n.", ""},
        {"several lists", "#!MLF!#\n\"*/a.rec\"\n0 1 silence\n1 2 LEFT\n.\n\"*/b.rec\"\n0 5 SILENCE\n.\n"
                          "\"*/c.rec\"\n0 3 RIGHT -5\n3 4 garbage\n.\n",
         "#!MLF!#\n\"*/a.rec\"\n1 2 LEFT\n.\n\"*/b.rec\"\n.\n\"*/c.rec\"\n0 3 RIGHT -5\n.", ""},
        {"CRLF", "#!MLF!#\r\n\"*/a.lab\"\r\n0 10 silence\r\n10 20 open\r\n.\r\n\"*/b.lab\"\r\n0 1 x\r\n.\r\n",
         "#!MLF!#\n\"*/a.lab\"\n10 20 open\n.\n\"*/b.lab\"\n0 1 x\n.", ""},
        {"no terminator", "#!MLF!#\n\"*/a.lab\"\n0 10 a\n10 20 b", "#!MLF!#\n\"*/a.lab\"\n0 10 a\n10 20 b\n.", ""},
        {"empty file", "", head + ".", ""},
        {"words", "hello world\n", "", "in.mlf: line 1: not a label line: the start 'hello' is not a whole number"},
        {"zeros", std::string(70000, '\0'), "", "in.mlf: line 1: not a label line: the start '\\0\\0\\0"},
        {"a line cut short", "#!MLF!#\n\"*/a.lab\"\n0 1 a\n1 2\n",
         "", "in.mlf: line 4: not a label line: fewer than three fields (start, end, label): '1 2'"},
        {"a time that is no whole number", "#!MLF!#\n\"*/a.lab\"\n0 1.5 a\n.", "",
         "in.mlf: line 3: not a label line: the end '1.5' is not a whole number: '0 1.5 a'"},
        {"a second list without pattern", "#!MLF!#\n\"*/a.lab\"\n0 1 a\n.\n0 1 after\n.", "",
         "in.mlf: line 5: a label line where the pattern line of a label list should be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Accepted cases overwrite out.mlf, so a shared folder would let one case change what the
        // next starts from.
        ScratchDir dir;
        write_file(dir / "in.mlf", c.input);
        write_file(dir / "out.mlf", old_output);
        const auto result = run(dir.path(), SPARREL_PATH, {"in.mlf", "out.mlf"});
        EXPECT_EQ(result.out, "");
        // An accepted input always yields at least a header and a dot, which is why a missing
        // expected text can stand for a refusal.
        if (c.output.empty()) {
            EXPECT_EQ(result.status, 255);
            EXPECT_NE(result.err.find("sparrel: " + c.message), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("sparrel: nothing written"), std::string::npos) << result.err;
            EXPECT_EQ(read_file(dir / "out.mlf"), old_output);
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(read_file(dir / "out.mlf"), c.output);
        }
        // Neither success nor refusal may leave a further file behind, such as a temporary one
        // used while writing.
        EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"in.mlf", "out.mlf"}));
    }
}

TEST(Sparrel, FiltersIntoNewFileInPlaceOrThroughStandardStreams) {
    ScratchDir dir;
    const std::string input = "#!MLF!#\n\"*/rec.lab\"\n0 10 SILENCE\n10 20 left\n20 30 garbage\n30 40 right\n.\n";
    const std::string expected = "#!MLF!#\n\"*/rec.lab\"\n10 20 left\n30 40 right\n.";
    write_file(dir / "in.mlf", input);
    auto result = run(dir.path(), SPARREL_PATH, {"in.mlf", "out.mlf", "ignored"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("sparrel: warning: ignoring extra argument 'ignored'"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.mlf"), expected);

    // The dash stands for standard input in the first place and for standard output in the second;
    // the result must equal the one written to a file.
    result = run(dir.path(), SPARREL_PATH, {"-", "-"}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    result = run(dir.path(), SPARREL_PATH, {"-", "-"}, "0 1 a\n1 2\n");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "") << "nothing reaches standard output from a refused input";
    EXPECT_NE(result.err.find("sparrel: standard input: line 2: not a label line"), std::string::npos) << result.err;

    // Input and output are the same file here. It has to be read before it is replaced, or the
    // filter would find its own truncated output.
    result = run(dir.path(), SPARREL_PATH, {"in.mlf", "in.mlf"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "in.mlf"), expected);
}

// A copy bigger than one block of the output goes to the new file in blocks
// as it grows; the same copy goes in place at once, and a line refused after
// many blocks have gone out still leaves the earlier output as it was.
TEST(Sparrel, BigInputsAreCopiedRightOrRefusedWhole) {
    ScratchDir dir;
    std::string input = "#!MLF!#\n\"*/a.rec\"\n";
    // These three-field lines have the plain form, and the second list adds a score to each line,
    // so that the big copy holds lines of both kinds.
    for (int i = 0; i < 200000; ++i) input += std::to_string(i) + " " + std::to_string(i + 1) + " a\n";
    input += ".\n\"*/b.rec\"\n";
    for (int i = 0; i < 6000; ++i) input += std::to_string(i) + " " + std::to_string(i + 1) + " b -1.5\n";
    input += ".\n";
    // Guards the premise of the test: should the lines above ever be made shorter or fewer, it
    // stops here instead of passing on a small input.
    ASSERT_GT(input.size(), std::size_t{2} << 20);
    write_file(dir / "in.mlf", input);
    // The library filter gives the expected text, so what is compared here is how the program
    // reads and writes big files, not the filter's own rules; the assertion after it is a small
    // check on those.
    const std::string expected = filter_garbage_and_silence(input, "in.mlf");
    ASSERT_TRUE(expected.starts_with("#!MLF!#\n\"*/a.rec\"\n0 1 a\n"));

    write_file(dir / "out.mlf", old_output);
    auto result = run(dir.path(), SPARREL_PATH, {"in.mlf", "out.mlf"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compared as a truth value, because EXPECT_EQ would print both texts, several megabytes, when
    // they differ.
    EXPECT_TRUE(read_file(dir / "out.mlf") == expected);
    result = run(dir.path(), SPARREL_PATH, {"in.mlf", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out == expected);
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"in.mlf", "out.mlf"}));

    write_file(dir / "in.mlf", input + "\"*/c.rec\"\n0 1\n.\n");
    write_file(dir / "out.mlf", old_output);
    result = run(dir.path(), SPARREL_PATH, {"in.mlf", "out.mlf"});
    EXPECT_EQ(result.status, 255);
    // The count runs over both lists: 2 header lines, 200000 records, a dot, a pattern line, 6000
    // records and a dot make 206005; the new pattern line is 206006 and the faulty 0 1 is 206007.
    EXPECT_NE(result.err.find("in.mlf: line 206007: not a label line"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.mlf"), old_output);
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"in.mlf", "out.mlf"}));
}

TEST(Sparrel, FollowsALinkAndWritesAFifoInPlace) {
    ScratchDir dir;
    write_file(dir / "in.mlf", "0 1 silence\n1 2 a -3\n");
    const std::string expected = head + "1 2 a -3\n.";

    fs::create_directory(dir / "store");
    write_file(dir / "store" / "real.mlf", old_output);
    // The link's target is relative to the folder of the link. Putting a new file under the name
    // link.mlf would destroy the link and leave store/real.mlf old, so the output has to go to the
    // file it points to.
    fs::create_symlink("store/real.mlf", dir / "link.mlf");
    EXPECT_EQ(run(dir.path(), SPARREL_PATH, {"in.mlf", "link.mlf"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.mlf"));
    EXPECT_EQ(read_file(dir / "store" / "real.mlf"), expected);

    // Opening a FIFO for writing waits for a reader, so cat starts first, in the background. The
    // wait lets cat finish the file got before the test reads it, and the saved status is the
    // program's, not that of wait.
    auto result = run_shell(dir.path(), "mkfifo fifo && { cat fifo > got & } && '" + std::string(SPARREL_PATH) +
                                            "' in.mlf fifo; status=$?; wait; exit $status");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "got"), expected);
    // A FIFO cannot be replaced by a finished file as a plain output can: the reader holds the old
    // one, and the name would no longer be a FIFO.
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    write_file(dir / "bad.mlf", "0 1 a\nnot a label line\n");
    // The same FIFO is used again, and the shell empties got before cat runs. cat ends only once a
    // writer has opened and closed the FIFO, so this run returns only if that happens for a
    // refused input too.
    result = run_shell(dir.path(), "{ cat fifo > got & } && '" + std::string(SPARREL_PATH) +
                                       "' bad.mlf fifo; status=$?; wait; exit $status");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(read_file(dir / "got"), "") << "a refused input sends nothing into the FIFO";
}

TEST(Sparrel, UsageErrors) {
    ScratchDir dir;
    // No argument and one argument are both too few. This usage text goes to standard output,
    // while the unknown option below is told on standard error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"in.mlf"}}) {
        const auto result = run(dir.path(), SPARREL_PATH, args);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, sparrel_usage);
    }
    const auto result = run(dir.path(), SPARREL_PATH, {"--keep-silence", "in.mlf", "out.mlf"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sparrel: unknown option '--keep-silence' (try 'sparrel --help')\n");
    // No input exists in this folder, so the option must be refused before any file is opened or
    // created.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Sparrel, DropListAndOwnPatternLine) {
    const std::string hvite = "#!MLF!#\n\"*/take1.rec\"\n0 5 sil -1\n5 9 LEFT -2\n9 10 sp\n10 12 garbage\n.\n";
    const std::string own = "#!MLF!#\n\"*/take1.rec\"\n";
    // The names given to --drop replace the default ones and are not added to them: with
    // sil,sp,spn,pau the garbage record stays. Lists with a pattern line keep it, and bare label
    // lines get the default one.
    const struct {
        std::vector<std::string> options;
        std::string input, output;
    } cases[] = {
        {{}, hvite, own + "0 5 sil -1\n5 9 LEFT -2\n9 10 sp\n."},
        {{"--drop", "sil,sp,spn,pau"}, hvite, own + "5 9 LEFT -2\n10 12 garbage\n."},
        {{"--drop=garbage"}, hvite, own + "0 5 sil -1\n5 9 LEFT -2\n9 10 sp\n."},
        {{}, "0 5 a\n", head + "0 5 a\n."},
        {{}, head + "0 5 a\n.", head + "0 5 a\n."},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        write_file(dir / "in.mlf", c.input);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"in.mlf", "out.mlf"});
        const auto result = run(dir.path(), SPARREL_PATH, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(read_file(dir / "out.mlf"), c.output) << args[0];
    }
    // A name missing from the list is refused whether the whole list lacks it or just the place
    // between two commas.
    for (const char* bad : {"--drop=", "--drop=sil,,sp"}) {
        const auto result = run(dir.path(), SPARREL_PATH, {bad, "in.mlf", "out.mlf"});
        EXPECT_EQ(result.status, 255);
        EXPECT_NE(result.err.find("sparrel: --drop"), std::string::npos) << result.err;
    }
}

// Written to standard output, the labels must not be mixed with messages.
TEST(Sparrel, MessagesAvoidAStandardOutputThatIsTheOutput) {
    ScratchDir dir;
    auto result = run(dir.path(), SPARREL_PATH, {"missing.mlf", "-"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    // The same text that other runs print to standard output moves to standard error here, because
    // standard output is where the labels would go.
    EXPECT_NE(result.err.find(open_failure), std::string::npos) << result.err;
    // The shell makes out.mlf the standard output and the argument names it once more, this time
    // by path. The program must notice that the two are one file, or its message would land among
    // the labels.
    result = run_shell(dir.path(), base::testing::shell_quote(SPARREL_PATH) + " missing.mlf out.mlf > out.mlf");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(read_file(dir / "out.mlf"), "");
    EXPECT_NE(result.err.find(open_failure), std::string::npos) << result.err;
}

TEST(Sparrel, OpenFailuresLeaveOutputAlone) {
    ScratchDir dir;
    write_file(dir / "out.mlf", old_output);
    auto result = run(dir.path(), SPARREL_PATH, {"missing.mlf", "out.mlf"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("missing.mlf: No such file or directory"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.mlf"), old_output);

    result = run(dir.path(), SPARREL_PATH, {"missing.mlf", "new.mlf"});
    EXPECT_EQ(result.status, 255);
    // The missing input has to be found before the output is created; otherwise an empty new.mlf
    // would stay behind.
    EXPECT_FALSE(fs::exists(dir / "new.mlf"));

    write_file(dir / "in.mlf", head + "0 1 a\n.");
    // The input is good this time, so the failure can only come from the output, whose folder does
    // not exist.
    result = run(dir.path(), SPARREL_PATH, {"in.mlf", "no_folder/out.mlf"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, open_failure);
    EXPECT_NE(result.err.find("no_folder/out.mlf"), std::string::npos) << result.err;
}

TEST(Programs, HelpAndVersionExitZeroAndWriteNothing) {
    ScratchDir dir;
    // The folder holds no tiers and no label files, so status 0 also shows that these options are
    // answered before any input is looked for.
    for (const auto& [program, name] : {std::pair{QUORRAL_PATH, "quorral"}, std::pair{SPARREL_PATH, "sparrel"}}) {
        for (const char* option : {"--help", "-h"}) {
            const auto result = run(dir.path(), program, {option});
            EXPECT_EQ(result.status, 0) << program;
            EXPECT_TRUE(result.out.starts_with(std::string("usage: ") + name)) << result.out;
        }
        const auto result = run(dir.path(), program, {"--version"});
        EXPECT_EQ(result.status, 0);
        // The program's name and a blank are checked, not the version itself, so a new version
        // needs no change here.
        EXPECT_TRUE(result.out.starts_with(std::string(name) + " ")) << result.out;
    }
    EXPECT_TRUE(fs::is_empty(dir.path())) << "help writes no file";
}

}  // namespace
}  // namespace labels
