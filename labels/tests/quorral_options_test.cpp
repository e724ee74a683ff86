// quorral on real annotation files: tiers by name, one tier alone, a corpus
// list, and label files back to TextGrids.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/test_support.h"
#include "labels/tests/label_fixtures.h"
#include "labels/annotation.h"
#include "labels/label_lists.h"
#include "labels/textgrid.h"
#include "labels/textgrid_tiers.h"

namespace labels {
namespace {

namespace fs = std::filesystem;
using base::testing::read_file;
using base::testing::run;
using base::testing::run_shell;
using base::testing::ScratchDir;
using base::testing::write_file;
using test::fixture;

const std::string head = "#!MLF!#\n\"*/full.lab\"\n";
const std::string old_output = "previous content\n";
// Kept without header and closing dot, so that the tests can cut a window out of these lines or
// set them into a list under another pattern.
const std::string example_lines =
    "0 5000000 garbage\n5000000 9000000 up\n9000000 12000000 garbage\n"
    "12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 down\n"
    "31000000 40000000 garbage\n40000000 46000000 close\n46000000 60000000 garbage\n";

// The two tiers of the worked example in one short-form file, as Praat writes
// it, with a point tier between them.
const std::string both_tiers =
    "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n0\n6\n<exists>\n3\n"
    "\"IntervalTier\"\n\"base\"\n0\n6\n5\n0\n1.2\n\"\"\n1.2\n1.8\n\"open\"\n1.8\n4\n\"\"\n4\n4.6\n\"close\"\n4.6\n6\n\"\"\n"
    "\"TextTier\"\n\"bell\"\n0\n6\n1\n3\n\"ding\"\n"
    "\"IntervalTier\"\n\"fill\"\n0\n6\n5\n0\n0.5\n\"garbage\"\n0.5\n0.9\n\"up\"\n0.9\n2.5\n\"\"\n2.5\n3.1\n\"down\"\n3.1\n6\n\"\"\n";

std::vector<std::string> args(std::initializer_list<std::string> list) { return list; }

// Where an interval comes from must not matter: two files, two tiers of one file and the fixed
// file names give the same list.
TEST(QuorralTiers, TiersByNameMergeAsTheFixedFilesDo) {
    ScratchDir dir;
    fs::copy_file(fixture("example_molvant.TextGrid"), dir / "base.TextGrid");
    fs::copy_file(fixture("example_rethic.TextGrid"), dir / "fill.TextGrid");
    write_file(dir / "both.TextGrid", both_tiers);
    // In the merge, fill's garbage 0.9-2.5 s is split by open, 1.2-1.8 s, into 0.9-1.2 s and
    // 1.8-2.5 s. The window case cuts its expected lines out of example_lines; the search texts
    // include part of the end time, since 12000000 and 46000000 alone would first be found as the
    // end of the line before.
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {args({"--base", "base.TextGrid", "--fill", "fill.TextGrid", "-o", "out.mlf"}), head + example_lines + "."},
        {args({"--base", "both.TextGrid:base", "--fill", "both.TextGrid:fill", "-o", "out.mlf"}),
         head + example_lines + "."},
        {args({"--base", "both.TextGrid:base", "--fill", "both.TextGrid:fill", "-o", "out.mlf", "1.0", "4.7"}),
         head + example_lines.substr(example_lines.find("12000000 18"), example_lines.find("46000000 6") -
                                                                            example_lines.find("12000000 18")) + "."},
        {args({"--base", "both.TextGrid:fill", "-o", "out.mlf"}),
         head + "0 5000000 garbage\n5000000 9000000 up\n9000000 25000000 garbage\n25000000 31000000 down\n"
                "31000000 60000000 garbage\n."},
    };
    for (const auto& c : cases) {
        const auto result = run(dir.path(), QUORRAL_PATH, c.args);
        EXPECT_EQ(result.status, 0) << c.args[1] << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_file(dir / "out.mlf"), c.output) << c.args[1];
    }
    // A file with a single interval tier needs no tier name. Without a fill the garbage stays
    // whole: 0-12000000 is one record here and three in the merged list.
    const auto to_stdout = run(dir.path(), QUORRAL_PATH, {"--base", "base.TextGrid", "-o", "-"});
    EXPECT_EQ(to_stdout.out, head + "0 12000000 garbage\n12000000 18000000 open\n18000000 40000000 garbage\n"
                                    "40000000 46000000 close\n46000000 60000000 garbage\n.");
}

TEST(QuorralTiers, RefusesNamingFileTierAndReasonAndWritesNothing) {
    ScratchDir dir;
    write_file(dir / "both.TextGrid", both_tiers);
    fs::copy_file(fixture("chronological.TextGrid"), dir / "chronological.TextGrid");
    std::string cut = both_tiers;
    cut.resize(cut.find("\"TextTier\""));
    write_file(dir / "cut.TextGrid", cut);
    // The first interval ends at 1 s and the second starts at 1.5 s. Such a hole is refused and
    // not filled with garbage.
    write_file(dir / "gap.TextGrid", test::textgrid({{"0", "1", "\"\""}, {"1.5", "2", "\"a\""}}));
    // A file with two interval tiers needs a name, and the message lists the names to choose from.
    // Names are compared with their case, so Fill does not find fill, and a point tier is told
    // apart from one that does not exist. The last row names its own input as output.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {args({"--base", "both.TextGrid"}),
         "both.TextGrid: holds 2 interval tiers; name the one to read; its tiers: \"base\" (interval), \"bell\" "
         "(point), \"fill\" (interval)"},
        {args({"--base", "both.TextGrid:bell"}), "both.TextGrid: tier \"bell\" is a point tier"},
        {args({"--base", "both.TextGrid:base", "--fill", "both.TextGrid:Fill"}), "both.TextGrid: has no tier \"Fill\""},
        {args({"--base", "cut.TextGrid:base"}), "cut.TextGrid: line 28: the file ends after 1 of the 3 tiers"},
        {args({"--base", "gap.TextGrid"}), "gap.TextGrid: tier \"words\", interval 2 (line 22): starts at 1.5 s"},
        {args({"--base", "chronological.TextGrid:words"}),
         "chronological.TextGrid: a TextGrid in Praat's chronological form, which is not read: save it as a text "
         "file in Praat"},
        {args({"--base", "both.TextGrid:base", "-o", "both.TextGrid"}),
         "label file both.TextGrid is the base tier both.TextGrid; nothing written"},
    };
    for (const auto& c : cases) {
        write_file(dir / "labelsForHTK.mlf", old_output);
        const auto result = run(dir.path(), QUORRAL_PATH, c.args);
        EXPECT_EQ(result.status, 255) << c.args[1];
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("quorral: " + c.message), std::string::npos) << result.err;
        EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output);
    }
    // The last row would have written labels over the annotation it reads, so the input is checked
    // for being unchanged too.
    EXPECT_EQ(read_file(dir / "both.TextGrid"), both_tiers);

    // The tier name has to be split off before the file is opened. As with the fixed names, a
    // missing file prints the old text on standard output and its name on standard error.
    const auto missing = run(dir.path(), QUORRAL_PATH, {"--base", "missing.TextGrid:words"});
    EXPECT_EQ(missing.status, 255);
    EXPECT_EQ(missing.out, "Error: Cannot open one or more of the files...\n");
    EXPECT_NE(missing.err.find("missing.TextGrid"), std::string::npos) << missing.err;
}

TEST(QuorralTiers, ABaseOutOfThePatternIsMergedByLabelWithOneWarning) {
    ScratchDir dir;
    // Garbage and labelled intervals are expected to take turns; here close follows open directly,
    // so interval 3 stands in a garbage place. Merging by position would fill close and keep the
    // wrong ones.
    write_file(dir / "base.TextGrid",
               test::textgrid({{"0", "1", "\"\""}, {"1", "2", "\"open\""}, {"2", "3", "\"close\""}, {"3", "4", "\"\""}}));
    write_file(dir / "fill.TextGrid", test::textgrid({{"0", "0.5", "\"up\""}, {"0.5", "4", "\"\""}}));
    const auto result = run(dir.path(), QUORRAL_PATH, {"--base", "base.TextGrid", "--fill", "fill.TextGrid"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compared whole: one warning about the pattern and no loss report, although fill's garbage
    // 0.5-4 s is cut around open and close. Cutting garbage loses no label.
    EXPECT_EQ(result.err, "quorral: warning: base.TextGrid: interval 3 (close): a labelled interval stands where a "
                          "garbage interval should be; merged by label: every garbage interval filled, every other "
                          "interval taken over as it stands\n");
    // Just the two garbage intervals are filled: 0-1 s becomes up and garbage, divided at 0.5 s,
    // and 3-4 s takes the end of fill's garbage.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), head + "0 5000000 up\n5000000 10000000 garbage\n"
                                                          "10000000 20000000 open\n20000000 30000000 close\n"
                                                          "30000000 40000000 garbage\n.");
}

// ELAN's export, a tier name with a colon, and a fill interval that the
// one-sequence list cannot hold: the labels are written, the loss is reported.
TEST(QuorralTiers, ReportsFillIntervalsCutOrDroppedOnStderr) {
    ScratchDir dir;
    fs::copy_file(fixture("elan_export.TextGrid"), dir / "take1.TextGrid");
    // left runs from 0 to 1.5 s and ends inside wave, 1-2 s, so it is dropped and the first second
    // stays garbage.
    const std::string merged = head + "0 10000000 garbage\n10000000 20000000 wave\n20000000 30000000 garbage\n.";
    const std::string detail = ":words, interval 1 (left, 0-1.5 s): dropped: 0-1.5 s lies under garbage 0-1 s, "
                               "wave 1-2 s\n";
    // The tier is called spk:A, so the file name ends at the first colon here; splitting at the
    // last one would look for a file take1.TextGrid:spk.
    auto result = run(dir.path(), QUORRAL_PATH, {"--base", "take1.TextGrid:spk:A", "--fill", "take1.TextGrid:words"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorral: warning: 1 fill interval cut or dropped\nquorral:   take1.TextGrid" + detail);
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), merged);

    write_file(dir / "list.txt", "take1 take1.TextGrid:spk:A take1.TextGrid:words\n");
    result = run(dir.path(), QUORRAL_PATH, {"--list", "list.txt", "-o", "corpus.mlf"});
    EXPECT_EQ(result.status, 0) << result.err;
    // With a list, the recording's name goes before both lines of the report, since the losses of
    // many recordings may share one stream.
    EXPECT_EQ(result.err, "quorral: take1: warning: 1 fill interval cut or dropped\nquorral: take1:   take1.TextGrid" +
                              detail);
}

TEST(QuorralCorpus, OneMlfOfOneListPerRecordingEachAsASingleRunWritesIt) {
    ScratchDir dir;
    fs::create_directories(dir / "corpus" / "take2");
    write_file(dir / "corpus" / "take1.TextGrid", both_tiers);
    fs::copy_file(fixture("aligner_words_phones.TextGrid"), dir / "corpus" / "take2" / "aligned.TextGrid");
    // The comment line and the blank line count as no recording. Paths are taken from the folder
    // of the list, not from the working folder, which is one level higher in the run below.
    write_file(dir / "corpus" / "list.txt",
               "# recording base fill\ntake1 take1.TextGrid:base take1.TextGrid:fill\n\n"
               "take2 take2/aligned.TextGrid:words take2/aligned.TextGrid:phones\n");
    auto result = run(dir.path(), QUORRAL_PATH, {"--list", "corpus/list.txt", "-o", "corpus.mlf"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string corpus = read_file(dir / "corpus.mlf");

    std::string expected = "#!MLF!#\n\"*/take1.lab\"\n" + example_lines + ".\n\"*/take2.lab\"\n";
    // This run starts inside corpus, so the same relative paths as in the list find the files.
    result = run(dir / "corpus", QUORRAL_PATH,
                 {"--base", "take2/aligned.TextGrid:words", "--fill", "take2/aligned.TextGrid:phones", "-o", "-"});
    // The single run begins with the default header, which is cut off by its length; its records
    // and closing dot follow the take2 pattern line. The corpus file therefore also ends without a
    // line feed.
    expected += result.out.substr(head.size());
    EXPECT_EQ(corpus, expected);

    // HTK's matching finds each recording's list by the recording's name.
    const auto lists = read_label_lists(corpus, "corpus.mlf");
    ASSERT_EQ(lists.size(), 2u);
    // The pattern ends in .lab and the recording in .wav, yet they match, so the extension does
    // not count. The second check makes sure that the pattern does not simply match everything.
    EXPECT_TRUE(pattern_matches(lists[1].pattern, "recordings/take2.wav"));
    EXPECT_FALSE(pattern_matches(lists[0].pattern, "recordings/take2.wav"));

    // A bad line names the list and the line; nothing is written.
    write_file(dir / "corpus" / "list.txt", "take1 take1.TextGrid:base take1.TextGrid:fill\n"
                                            "take2 take2/aligned.TextGrid take2/aligned.TextGrid:phones\n");
    write_file(dir / "corpus.mlf", old_output);
    result = run(dir.path(), QUORRAL_PATH, {"--list", "corpus/list.txt", "-o", "corpus.mlf"});
    EXPECT_EQ(result.status, 255);
    // The path in the message is joined with the folder of the list, as seen from where the
    // program was started.
    EXPECT_NE(result.err.find("quorral: corpus/list.txt: line 2 (take2): corpus/take2/aligned.TextGrid: holds 2 "
                              "interval tiers"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(read_file(dir / "corpus.mlf"), old_output);
    // The fill column is missing. Unlike --fill on the command line, it cannot be left out in a
    // list.
    write_file(dir / "corpus" / "list.txt", "take1 take1.TextGrid:base\n");
    result = run(dir.path(), QUORRAL_PATH, {"--list", "corpus/list.txt", "-o", "corpus.mlf"});
    EXPECT_NE(result.err.find("corpus/list.txt: line 1: a line must be NAME BASE[:TIER] FILL[:TIER]"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(read_file(dir / "corpus.mlf"), old_output);
}

TEST(QuorralToTextGrid, LabelFilesBecomeTextGridsThatReadBackTheSame) {
    ScratchDir dir;
    // The list leaves 0-0.5 s and 0.9-1.2 s unlabelled, holds quotes inside a label, and ends with
    // a label x of no length.
    const std::string labels_text = head + "5000000 9000000 up\n12000000 18000000 say_\"hi\"\n18000000 18000000 x\n.";
    write_file(dir / "one.mlf", labels_text);
    auto result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "one.mlf", "-o", "one.TextGrid"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "quorral: warning: 1 label of no length left out: a TextGrid interval cannot be empty\n");
    result = run(dir.path(), QUORRAL_PATH, {"--base", "one.TextGrid", "-o", "-"});
    // The holes come back as garbage, because the intervals of a TextGrid tier must join up. x is
    // gone, as the warning said, and the quotes, which a TextGrid has to write doubled, are single
    // again.
    EXPECT_EQ(result.out, head + "0 5000000 garbage\n5000000 9000000 up\n9000000 12000000 garbage\n"
                                 "12000000 18000000 say_\"hi\"\n.");
    EXPECT_NE(read_file(dir / "one.TextGrid").find("name = \"full\""), std::string::npos);

    write_file(dir / "corpus.mlf", "#!MLF!#\n\"*/take1.rec\"\n0 10 LEFT -5\n.\n\"*/take2.rec\"\n0 20 RIGHT\n.\n");
    // grids does not exist yet and must be created. Each list goes into a file of its own, named
    // after its pattern without folder and extension.
    result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "corpus.mlf", "-o", "grids"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(base::testing::folder_entries(dir / "grids"),
              (std::vector<std::string>{"take1.TextGrid", "take2.TextGrid"}));
    // 20 units are 0.000002 s, so the seconds written to the TextGrid need enough decimals for the
    // record to read back exactly.
    const std::vector<Segment> take2 = {{0, 20, "RIGHT"}};
    EXPECT_EQ(read_annotation(parse_tier_choice((dir / "grids" / "take2.TextGrid:take2").string())), take2);

    // Praat itself opens them.
    if (std::system("command -v praat > /dev/null 2>&1") != 0) GTEST_SKIP() << "praat is missing";
    // Reached only where Praat is installed; elsewhere the test is marked as skipped, but the
    // checks above have run by then. The script counts the intervals of tier 1 and asks for the
    // label of the fourth.
    write_file(dir / "count.praat", "Read from file: \"one.TextGrid\"\nn = Get number of intervals: 1\n"
                                    "label$ = Get label of interval: 1, 4\nwriteInfoLine: n, \" \", label$\n");
    result = run(dir.path(), "praat", {"--no-pref-files", "--run", "count.praat"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Two holes and two labels make 4 intervals, and the last one shows that Praat reads the
    // quotes as meant.
    EXPECT_EQ(result.out, "4 say_\"hi\"\n");
}

// A corpus MLF goes into a folder, one list into a file or standard output;
// any other output is refused before anything is written.
TEST(QuorralToTextGrid, OutputsThatCannotTakeTheListsAreRefused) {
    ScratchDir dir;
    write_file(dir / "corpus.mlf", "#!MLF!#\n\"*/take1.lab\"\n0 10 a\n.\n\"*/take2.lab\"\n0 20 b\n.\n");
    write_file(dir / "one.mlf", head + "0 10 a\n.");
    write_file(dir / "file.TextGrid", old_output);
    fs::create_directory(dir / "folder");
    const std::string in_folder = "a label file of 2 lists becomes one TextGrid per list, in a folder; ";
    // Two lists need a folder, so standard output, a name ending in .TextGrid in upper or lower
    // case, and an existing plain file are refused. A single list needs a file, and an existing
    // folder is refused for it.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {args({"corpus.mlf", "-o", "-"}), in_folder + "standard output cannot hold them"},
        {args({"corpus.mlf", "-o", "new.TextGrid"}), in_folder + "'new.TextGrid' names a TextGrid file"},
        {args({"corpus.mlf", "-o", "new.textgrid"}), in_folder + "'new.textgrid' names a TextGrid file"},
        {args({"corpus.mlf", "-o", "file.TextGrid"}), in_folder + "'file.TextGrid' is not a folder"},
        {args({"one.mlf", "-o", "folder"}), "'folder' is a folder; a label file of one list becomes one TextGrid "
                                            "file: name it, as in -o folder/NAME.TextGrid"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> command = {"--to-textgrid"};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const auto result = run(dir.path(), QUORRAL_PATH, command);
        EXPECT_EQ(result.status, 255) << c.args[2];
        EXPECT_EQ(result.out, "") << c.args[2];
        EXPECT_NE(result.err.find("quorral: " + c.message), std::string::npos) << result.err;
        // Neither new.TextGrid nor new.textgrid may appear, not even as a folder, so the output
        // has to be judged before anything is created.
        EXPECT_EQ(base::testing::folder_entries(dir.path()),
                  (std::vector<std::string>{"corpus.mlf", "file.TextGrid", "folder", "one.mlf"}));
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
        EXPECT_EQ(read_file(dir / "file.TextGrid"), old_output);
    }

    // What each may take: a folder that exists, standard output, a file.
    auto result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "corpus.mlf", "-o", "folder"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(base::testing::folder_entries(dir / "folder"),
              (std::vector<std::string>{"take1.TextGrid", "take2.TextGrid"}));
    result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "one.mlf", "-o", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    // 10 units of 100 ns are 0.000001 s, which is the time textgrid_text expects for the same
    // record.
    EXPECT_EQ(result.out, textgrid_text("full", {{0, 0.000001, "a"}}));
    result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "one.mlf", "-o", "file.TextGrid"});
    EXPECT_EQ(result.status, 0) << result.err;
    // An existing plain file may be replaced when there is just one list; the corpus was refused
    // for this very name above.
    EXPECT_EQ(read_file(dir / "file.TextGrid"), textgrid_text("full", {{0, 0.000001, "a"}}));
}

// --pattern names the list of a run's label file as HTK will look for it;
// --to-textgrid then names its tier after it, or as --tier says.
TEST(QuorralToTextGrid, PatternAndTierNames) {
    // base.TextGrid and molvant.textgrid are copies of one tier: the first run names its base, the
    // second uses the fixed file names.
    ScratchDir dir;
    fs::copy_file(fixture("example_molvant.TextGrid"), dir / "base.TextGrid");
    fs::copy_file(fixture("example_rethic.TextGrid"), dir / "rethic.textgrid");
    fs::copy_file(fixture("example_molvant.TextGrid"), dir / "molvant.textgrid");
    const std::string base_lines = "0 12000000 garbage\n12000000 18000000 open\n18000000 40000000 garbage\n"
                                   "40000000 46000000 close\n46000000 60000000 garbage\n.";
    auto result = run(dir.path(), QUORRAL_PATH, {"--base", "base.TextGrid", "--pattern", "spk1/take1", "-o", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "#!MLF!#\n\"*/spk1/take1.lab\"\n" + base_lines);
    result = run(dir.path(), QUORRAL_PATH, {"--pattern", "take1", "1.0", "4.7"});
    EXPECT_EQ(result.status, 0) << result.err;
    // --pattern changes the header alone; the fixed inputs, the fixed output name and the window
    // of 1.0-4.7 s work as without it.
    EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"),
              "#!MLF!#\n\"*/take1.lab\"\n12000000 18000000 open\n18000000 25000000 garbage\n25000000 31000000 "
              "down\n31000000 40000000 garbage\n40000000 46000000 close\n.");

    // Reads the file back through the library and returns the name of its first tier; at throws if
    // there is none, which fails the test.
    const auto tier_name = [&](const fs::path& grid) {
        return read_textgrid_tiers(read_file(grid), grid.string()).at(0).name;
    };
    result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "labelsForHTK.mlf", "-o", "take1.TextGrid"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tier_name(dir / "take1.TextGrid"), "take1");
    result = run(dir.path(), QUORRAL_PATH,
                 {"--to-textgrid", "labelsForHTK.mlf", "--tier", "gestures", "-o", "take1.TextGrid"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tier_name(dir / "take1.TextGrid"), "gestures");

    write_file(dir / "corpus.mlf", "#!MLF!#\n\"*/take1.lab\"\n0 10 a\n.\n\"*/take2.lab\"\n0 20 b\n.\n");
    // One tier name is used for the lists of the corpus, while the file names still come from the
    // patterns; otherwise both lists would claim the same file.
    result = run(dir.path(), QUORRAL_PATH, {"--to-textgrid", "corpus.mlf", "--tier", "words", "-o", "grids"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tier_name(dir / "grids" / "take2.TextGrid"), "words");

    // A blank is refused under the same message as a quote. list.txt does not exist here, so the
    // clash between --list and --pattern must be found before the list is opened.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } misuse[] = {
        {args({"--pattern", "take 1"}), "--pattern 'take 1': a name in the pattern line cannot hold quotes"},
        {args({"--pattern", "a\"b"}), "--pattern 'a\"b': a name in the pattern line cannot hold quotes"},
        {args({"--pattern", ""}), "--pattern needs a name"},
        {args({"--list", "list.txt", "--pattern", "x"}), "--list names each list after its recording"},
        {args({"--tier", "x"}), "--tier names the tier of --to-textgrid"},
        {args({"--to-textgrid", "corpus.mlf", "--pattern", "x", "-o", "y"}), "--to-textgrid takes only -o OUT"},
    };
    // Written anew because the runs above left real labels in it; after a refused command the old
    // text must still be there.
    write_file(dir / "labelsForHTK.mlf", old_output);
    for (const auto& c : misuse) {
        result = run(dir.path(), QUORRAL_PATH, c.args);
        EXPECT_EQ(result.status, 255) << c.args[0];
        EXPECT_NE(result.err.find("quorral: " + c.message), std::string::npos) << result.err;
        EXPECT_EQ(read_file(dir / "labelsForHTK.mlf"), old_output);
    }
}

}  // namespace
}  // namespace labels
