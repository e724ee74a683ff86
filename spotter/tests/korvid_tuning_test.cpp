// korvid with a vocabulary, its score and label outputs, evaluation and
// sweep, run as a user runs it.
#include "spotter/htk_write.h"
#include "spotter/templates.h"

#include "base/testing/test_support.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"
#include "spotter/testing/literal_spotter.h"
#include "spotter/tests/planted_speech.h"
#include "spotter/tests/random_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace spotter {
namespace {

// "t3.mfc", appended piece by piece: for "t" + std::to_string(k) GCC 12 warns
// falsely of overlapping copies.
std::string numbered_file(char letter, std::size_t k) {
    std::string name(1, letter);
    name += std::to_string(k);
    name += ".mfc";
    return name;
}

namespace fs = std::filesystem;
using base::testing::RunResult;
using base::testing::ScratchDir;

// The program under test. KORVID_PATH has to be defined by the build as a string literal.
const std::string korvid = KORVID_PATH;

// Planted speech with eight templates t0.mfc ... t7.mfc in the folder "t",
// and the six of the default vocabulary, the first six of them, beside the speech.
struct tuning_folder {
    // Each tuning_folder owns its own scratch folder, so files left by one test are not there for
    // the next. It is declared before set and exists by the time the constructor body writes into
    // it.
    ScratchDir dir{"korvid-tuning"};
    // The list gives the template lengths in frames, t0 to t7: t0 has 12, t1 has 9, t7 has 8.
    // Expected spans and messages further down use these lengths, so a change here has to be
    // carried there. The speech has 1200 frames, which is 12.0 s at korvid's default 10 ms.
    spotting_set set = planted_set(7, {12, 9, 15, 10, 14, 11, 13, 8}, 1200, 32.0f);

    // Template k is written as t/t<k>.mfc, and for k below 6 also under the default vocabulary's
    // file name of the same index. A test can therefore reach the same recording by two names; t6
    // and t7 exist only in t/.
    tuning_folder() {
        fs::create_directory(dir / "t");
        write_htk_file(dir / "speech.mfc", set.speech.coefs);
        for (std::size_t k = 0; k < set.templates.size(); ++k) {
            write_htk_file(dir / "t" / numbered_file('t', k), set.templates[k].coefs);
            if (k < template_files.size()) write_htk_file(dir / template_files[k], set.templates[k].coefs);
        }
    }
    // Runs korvid in the scratch folder, which is why the tests pass bare names such as speech.mfc
    // and look for the outputs under the same names afterwards.
    RunResult run(const std::vector<std::string>& args) const { return base::testing::run(dir.path(), korvid, args); }
    void write(const std::string& name, const std::string& text) const { base::testing::write_file(dir / name, text); }
    std::string read(const std::string& name) const { return base::testing::read_file(dir / name); }
    // Picks templates by index, in the order asked for. The form of literal::spot that takes no
    // word list is given the first six this way, in the order of the default vocabulary.
    std::vector<feature_seq> templates(const std::vector<int>& which) const {
        std::vector<feature_seq> out;
        for (const int k : which) out.push_back(set.templates[std::size_t(k)]);
        return out;
    }
};

// Rows of a tab-separated file, header included, record lines ("#") left out.
std::vector<std::vector<std::string>> table(const std::string& text) {
    // The header stays as row 0, so data row w is found at w + 1. An empty last cell would not be
    // kept: std::getline yields nothing after a final tab, and the row comes out one shorter.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#')) continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// A result's lines in time order, those of one time in their order: what
// every run but the plain one writes.
std::string time_ordered(const std::string& result) {
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    std::istringstream in(result);
    // std::stoull reads the leading digits and stops at the space, and throws on a line that does
    // not start with a number. The newline taken off by getline is put back so that the outcome
    // can be compared byte for byte with a file.
    for (std::string line; std::getline(in, line);) lines.emplace_back(std::stoull(line), line + '\n');
    // Only the times are compared. Comparing whole pairs would put two words of one time in
    // alphabetical order and lose the order they were written in.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [time, line] : lines) out += line;
    return out;
}

// Each word's F1 in an evaluation table is the one its vocabulary line's
// comment promises ("# F1 0.667"); comment lines are passed over.
void expect_promised_f1(const std::string& vocabulary_lines, const std::string& evaluation) {
    // Both texts are walked in step: the vocabulary lines decide how many rows are read, and the
    // words have to come in the same order in both. A closing total row is left unread.
    std::istringstream promised(vocabulary_lines), table_lines(evaluation);
    std::string line;
    // Drops the table's header line.
    std::getline(table_lines, line);
    for (std::string vocabulary_line; std::getline(promised, vocabulary_line);) {
        if (vocabulary_line.starts_with('#')) continue;
        // The marker "# F1 " is five characters long and the value after it, such as 0.667, is
        // five more. Each line that is not a comment has to carry the marker.
        const std::string f1 = vocabulary_line.substr(vocabulary_line.find("# F1 ") + 5, 5);
        ASSERT_TRUE(std::getline(table_lines, line));
        // Both names are cut at the first space, so the padding of the table's word column does
        // not matter.
        EXPECT_EQ(line.substr(0, line.find(' ')), vocabulary_line.substr(0, vocabulary_line.find(' ')));
        EXPECT_TRUE(line.ends_with(" " + f1)) << line << " | " << vocabulary_line;
    }
}

// Counts result lines for one word. The space put before the word keeps it from matching the tail
// of a longer one: ONE does not count a line ending in STONE.
int lines_with(const std::string& text, const std::string& word) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.ends_with(" " + word);
    return n;
}

// The default words, templates and thresholds written out as a file. Its opening comment line also
// checks that korvid passes such lines over.
const std::string standard_vocabulary =
    "# the specified words\nLEFT 4800 left_real.mfc left_real2.mfc\nRIGHT 3800 right_real.mfc right_real2.mfc\n"
    "STRAIGHT 5400 straight_real.mfc straight_real2.mfc\n";

}  // namespace

// Compares korvid with the literal spotter, a separate implementation of the same search, first
// with the thresholds of the file and then with one of them overridden on the command line.
TEST(KorvidVocabulary, RunsAsTheLiteralSpotterFinds) {
    const tuning_folder f;
    // Thresholds near the planted copies' sums; ONE has one template, FIVE
    // five, THREE three, sharing t2.mfc; FIVE's sums lie above 10000.
    f.write("t/words.txt",
            "ONE 1640 t7.mfc  # shortest template\nFIVE 12900 t1.mfc t2.mfc t3.mfc t4.mfc t5.mfc\n"
            "THREE 7600.5 t0.mfc t2.mfc t6.mfc\n");
    // Has to mirror words.txt line by line: the same names, thresholds and order, with t7.mfc
    // there being index 7 here. If the two drift apart, the comparison below fails though korvid
    // is right.
    const std::vector<literal::word> words = {
        {"ONE", 1640, {7}}, {"FIVE", 12900, {1, 2, 3, 4, 5}}, {"THREE", 7600.5, {0, 2, 6}}};
    const std::string expected = literal::spot(f.set.speech, f.set.templates, words);
    // Equal results prove little if they are nearly empty, so each word has to be detected at
    // least twice before korvid is run.
    for (const std::string w : {"ONE", "FIVE", "THREE"}) EXPECT_GE(lines_with(expected, w), 2) << w << " too rare";

    // No speech or result file is named: korvid then reads speech.mfc and writes result in its
    // working folder.
    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.read("result"), expected);

    // --threshold overrides the file, and the summary ends the run.
    std::vector<literal::word> changed = words;
    // Index 1 is FIVE; its threshold drops from 12900 to 12200, the value given to korvid on the
    // next line.
    changed[1].threshold = 12200;
    const RunResult t = f.run({"--vocabulary=t/words.txt", "--threshold", "FIVE=12200", "speech.mfc", "other"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(f.read("other"), literal::spot(f.set.speech, f.set.templates, changed));
    // Shows that the override mattered. Were both results equal, a korvid that ignored --threshold
    // would pass the check above.
    EXPECT_NE(f.read("other"), expected);
    // The summary goes to standard error. Its total is the sum over the three words, and the list
    // in brackets begins with the first word of the vocabulary.
    EXPECT_NE(t.err.find("korvid: " + std::to_string(lines_with(f.read("other"), "ONE") +
                                                     lines_with(f.read("other"), "FIVE") +
                                                     lines_with(f.read("other"), "THREE")) +
                         " detections (ONE "),
              std::string::npos)
        << t.err;
    // 1200 frames of 10 ms are 12.0 s. Testing the end of the text also shows that nothing is
    // printed after the summary.
    EXPECT_TRUE(t.err.ends_with(" in 12.0 s of speech\n")) << t.err;
}

// Ties three ways of asking for the same words together: no options, a vocabulary file with the
// default values, and a --threshold that repeats a default. The detections have to be the same;
// what differs is the order of the lines and the summary.
TEST(KorvidVocabulary, TheSpecifiedWordsGiveTheDefaultResultByteForByte) {
    const tuning_folder f;
    const RunResult plain = f.run({"speech.mfc", "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Pins the plain run to the literal spotter first, because the other runs of this test are
    // compared only with the plain one.
    ASSERT_EQ(f.read("plain"), literal::spot(f.set.speech, f.templates({0, 1, 2, 3, 4, 5})));
    for (const std::string w : {"LEFT", "RIGHT", "STRAIGHT"}) ASSERT_GE(lines_with(f.read("plain"), w), 1) << w;
    f.write("words.txt", standard_vocabulary);
    const RunResult vocab = f.run({"--vocabulary", "words.txt", "--quiet", "speech.mfc", "vocab"});
    ASSERT_EQ(vocab.status, 0) << vocab.err;
    // The plain run writes its lines as the runs end, here once out of time order.
    ASSERT_NE(time_ordered(f.read("plain")), f.read("plain"));
    EXPECT_EQ(f.read("vocab"), time_ordered(f.read("plain")));
    EXPECT_EQ(vocab.err, plain.err) << "the same warnings, and no summary with --quiet";
    EXPECT_EQ(vocab.out, "");
    // 3800 is already RIGHT's threshold, so no detection changes. Giving the option is still
    // enough to switch from the plain run's order to time order and to add the summary after the
    // same warnings.
    const RunResult same = f.run({"--threshold", "RIGHT=3800", "speech.mfc", "same"});
    EXPECT_EQ(f.read("same"), time_ordered(f.read("plain")));
    EXPECT_TRUE(same.err.starts_with(plain.err));
    EXPECT_TRUE(same.err.ends_with(" in 12.0 s of speech\n")) << same.err;
}

TEST(KorvidVocabulary, FilesAndSettingsThatCannotBeUsed) {
    // One refused command line per case, with the whole of standard error expected. Status 2 goes
    // with mistakes in the options, whose messages end in the hint to --help; status 1 goes with
    // files that cannot be used.
    struct Case {
        const char* name;
        std::string vocabulary;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"unknown word in --threshold", "GO 1 t/t0.mfc\n", {"--threshold", "LEFT=1"}, 2,
         "korvid: --threshold: no word 'LEFT' in the vocabulary (GO) (try 'korvid --help')\n"},
        {"missing template file", "GO 1 t/t0.mfc\nSTOP 2 t/t1.mfc t/none.mfc\n", {}, 1,
         "korvid: words.txt:2: cannot open t/none.mfc: No such file or directory\n"},
        {"duplicate word", "GO 1 t/t0.mfc\nGO 2 t/t1.mfc\n", {}, 1,
         "korvid: words.txt:2: GO is listed twice (first on line 1)\n"},
        {"two-frame template", "GO 1 t/short.mfc\n", {}, 1,
         "korvid: words.txt:1: t/short.mfc: template has 2 frames; at least 3 are needed\n"},
        {"--sweep without --reference", "GO 1 t/t0.mfc\n", {"--sweep", "s.tsv"}, 2,
         "korvid: --sweep needs --reference (try 'korvid --help')\n"},
        {"--evaluation without --reference", "GO 1 t/t0.mfc\n", {"--evaluation", "e.tsv"}, 2,
         "korvid: --evaluation needs --reference (try 'korvid --help')\n"},
        {"evaluation file on the vocabulary", "GO 1 t/t0.mfc\n", {"--reference", "t/t0.mfc", "--evaluation", "words.txt"}, 1,
         "korvid: evaluation file words.txt is the vocabulary words.txt; nothing written\n"},
        {"--tolerance below 0", "GO 1 t/t0.mfc\n", {"--tolerance=-1"}, 2,
         "korvid: option '--tolerance' needs a number from 0 to 1e+06, not '-1' (try 'korvid --help')\n"},
        {"score file on the speech", "GO 1 t/t0.mfc\n", {"--scores", "speech.mfc"}, 1,
         "korvid: score file speech.mfc is the speech file speech.mfc; nothing written\n"},
        {"label file on the vocabulary", "GO 1 t/t0.mfc\n", {"--mlf", "words.txt"}, 1,
         "korvid: label file words.txt is the vocabulary words.txt; nothing written\n"},
        {"TextGrid on the result", "GO 1 t/t0.mfc\n", {"--textgrid", "result"}, 1,
         "korvid: TextGrid result is also the result file result; nothing written\n"},
        {"score file on a template", "GO 1 t/t0.mfc\n", {"--scores", "t/t0.mfc"}, 1,
         "korvid: score file t/t0.mfc is the template t/t0.mfc; nothing written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case: several of them name an input as an output file, and
        // damage done in one must not reach the next.
        const tuning_folder f;
        // 24 values make the two frames the message speaks of, at 12 coefficients a frame; one
        // frame fewer than a template needs.
        write_htk_file(f.dir / "t" / "short.mfc", std::vector<float>(24, 1.0f));
        f.write("words.txt", c.vocabulary);
        // Puts a result in place beforehand. It has to survive, which shows that korvid refuses
        // before it opens its outputs.
        f.write("result", "kept\n");
        std::vector<std::string> args = {"--vocabulary", "words.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = f.run(args);
        EXPECT_EQ(r.status, c.status);
        // The text is compared whole, so an additional warning fails the case as well.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(f.read("result"), "kept\n");
        EXPECT_EQ(f.read("words.txt"), c.vocabulary);
        // htk_bytes gives the contents an untouched speech file has, so this also catches a score
        // file written over the speech.
        EXPECT_EQ(f.read("speech.mfc"), htk_bytes(f.set.speech.coefs));
    }
}

// Checks the score table number by number against literal::score, then the record lines that stand
// before its header.
TEST(KorvidOutputs, ScoreFileHoldsWhatTheLiteralMatcherComputes) {
    // Continuous random values, so that costs and sums need all their digits
    // to read back.
    ScratchDir dir("korvid-scores");
    // A fixed seed, so that a failure can be repeated with the same values.
    std::mt19937 rng(11);
    const feature_seq speech = to_seq(random_frames(rng, 300, value_kind::continuous));
    std::vector<feature_seq> templates;
    // The longest template, 20 frames, bounds the window starts, and 3 frames is the shortest
    // length korvid accepts.
    for (const int frames : {7, 20, 3}) templates.push_back(to_seq(random_frames(rng, frames, value_kind::continuous)));
    write_htk_file(dir / "speech.mfc", speech.coefs);
    for (std::size_t k = 0; k < templates.size(); ++k)
        write_htk_file(dir / numbered_file('w', k), templates[k].coefs);
    // w0.mfc serves both words and, within B, comes after the other two. That tests that a shared
    // template gets one column and that columns follow first mention: w0, w1, w2. The thresholds
    // have no part in what is checked here.
    base::testing::write_file(dir / "words.txt", "A 1e9 w0.mfc\nB 1e9 w1.mfc w2.mfc w0.mfc\n");
    const RunResult r = base::testing::run(
        dir.path(), korvid, {"--vocabulary", "words.txt", "--scores", "scores.tsv", "--frame-period", "50000"});
    ASSERT_EQ(r.status, 0) << r.err;

    const auto rows = table(base::testing::read_file(dir / "scores.tsv"));
    // The indices repeat words.txt: B is w1, w2, w0. They are listed in the same order because the
    // sums are compared exactly, and floating-point addition can round differently in another
    // order.
    const std::vector<literal::window_row> expected =
        literal::score(speech, templates, {{"A", 1e9, {0}}, {"B", 1e9, {1, 2, 0}}});
    ASSERT_EQ(rows.size(), expected.size() + 1);
    // Pins the number of windows itself, which the comparison of the two sizes would not do if
    // both were wrong alike. Evenly spaced starts 0, 5, ... 275 below 280 make 56.
    EXPECT_EQ(expected.size(), 56u) << "windows while s < 300 - 20";
    // Seven columns: start and time at 0 and 1, template costs at 2 to 4, word sums at 5 and 6.
    // The loop below indexes rows by this layout.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"start_frame", "time", "w0.mfc", "w1.mfc", "w2.mfc", "A", "B"}));
    for (std::size_t w = 0; w < expected.size(); ++w) {
        const auto& row = rows[w + 1];
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], std::to_string(expected[w].start));
        // Times are in units of 100 ns, so with a frame period of 50000 (5 ms) a window starting
        // at frame 275 has time 13750000.
        EXPECT_EQ(row[1], std::to_string(expected[w].start * 50000));
        // Costs are floats and are parsed as floats. Parsed as double, a text with just enough
        // digits for a float, such as 0.1, would give a value that differs from the float it came
        // from. The sums are doubles and use strtod for the same reason.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::strtof(row[2 + k].c_str(), nullptr), expected[w].costs[k]) << w;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(std::strtod(row[5 + i].c_str(), nullptr), expected[w].sums[i]) << w;
    }
    // Before the header, the templates behind each word's sums and the
    // speech's length.
    const std::string folder = fs::canonical(dir.path()).string() + "/";
    // Read from the raw text, since table() leaves out the lines starting with '#'. Each word's
    // record gives length and path of its templates in vocabulary order, and the speech record
    // gives 300 frames and 300 * 50000 = 15000000 units.
    EXPECT_TRUE(base::testing::read_file(dir / "scores.tsv")
                    .starts_with("# word\tA\t7\t" + folder + "w0.mfc\n# word\tB\t20\t" + folder + "w1.mfc\t3\t" +
                                 folder + "w2.mfc\t7\t" + folder + "w0.mfc\n# speech\t300\t15000000\nstart_frame\t"));
}

// One run writes the same detections as a result, an MLF and a TextGrid. The result is the
// yardstick for the MLF, and the segments read from the MLF are then the yardstick for the
// TextGrid.
TEST(KorvidOutputs, LabelFilesReadBackThroughTheToolkitsReaders) {
    const tuning_folder f;
    f.write("t/words.txt", "ONE 2300 t7.mfc\nLEFT 4800 t0.mfc t1.mfc\n");
    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--mlf", "out.mlf", "--textgrid", "out.TextGrid",
                               "--frame-period", "200000"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The MLF: the result's detections in time order, each as long as its
    // word's longest template (8 frames for ONE, 12 for LEFT), with its sum.
    std::multimap<std::uint64_t, std::string> from_result;
    std::istringstream result(f.read("result"));
    // The word is read straight into the element just added. A multimap sorts by time and puts
    // equal keys after those already there, so words of one time keep their order in the result.
    for (std::uint64_t time; result >> time;) result >> from_result.emplace(time, "")->second;
    ASSERT_GE(from_result.size(), 4u);
    // Kept in a variable of its own because the reader holds views into the text; a temporary
    // would be gone by the first line read.
    const std::string mlf = f.read("out.mlf");
    labels::LabelReader reader(mlf, "out.mlf");
    // Moves to the first list of the MLF; its pattern and lines are read after this call.
    ASSERT_TRUE(reader.next_list());
    EXPECT_EQ(reader.pattern(), "\"*/speech.lab\"") << "named after the speech file";
    std::vector<labels::Segment> labelled;
    auto expected = from_result.begin();
    for (labels::LabelLine line; reader.next_line(line); ++expected) {
        labels::Segment s{std::stod(std::string(line.start)), std::stod(std::string(line.end)), std::string(line.label)};
        // Has to stop the test before the iterator is read: an MLF with more lines than the result
        // would otherwise run past the end of the map.
        ASSERT_NE(expected, from_result.end());
        EXPECT_EQ(s.start, double(expected->first));
        EXPECT_EQ(s.label, expected->second);
        // ONE spans 8 * 200000 = 1600000 units. LEFT has templates of 12 and 9 frames, and the
        // longer one counts: 2400000.
        EXPECT_EQ(s.end - s.start, (s.label == "ONE" ? 8 : 12) * 200000.0);
        // The extra field holds the detection's sum, which lies under the threshold of its word.
        EXPECT_LT(std::stod(std::string(line.extra)), s.label == "ONE" ? 2300 : 4800);
        labelled.push_back(s);
    }
    // Together with the check inside the loop this makes the match complete: no detection is left
    // over, and no second list follows.
    EXPECT_EQ(expected, from_result.end());
    EXPECT_FALSE(reader.next_list());

    // The TextGrid: one tier per word; the toolkit's tier reader gives the
    // same intervals, times to the 100 ns unit.
    const std::string grid = f.read("out.TextGrid");
    const std::vector<labels::TextGridTier> tiers = labels::read_textgrid_tiers(grid, "out.TextGrid");
    ASSERT_EQ(tiers.size(), 2u);
    std::vector<labels::Segment> read_back;
    for (const labels::TextGridTier& tier : tiers) {
        for (labels::Segment s : labels::tier_segments(tier, "out.TextGrid", labels::Quotes::single)) {
            // These segments stand for no detection; kept, they would upset the count and the
            // pairing below.
            if (s.label == "garbage") continue;
            // The TextGrid's times are in seconds, and turning them back into 100 ns units can
            // leave a fraction. Rounding restores the whole numbers the MLF holds.
            s.start = std::round(s.start);
            s.end = std::round(s.end);
            read_back.push_back(s);
        }
    }
    // The tiers come word by word, the MLF in time order. Both lists are sorted by start so that
    // index i means the same detection in each.
    std::stable_sort(read_back.begin(), read_back.end(),
                     [](const labels::Segment& a, const labels::Segment& b) { return a.start < b.start; });
    std::stable_sort(labelled.begin(), labelled.end(),
                     [](const labels::Segment& a, const labels::Segment& b) { return a.start < b.start; });
    EXPECT_EQ(read_back.size(), labelled.size());
    // Intervals of one word may be cut where the next one begins.
    for (std::size_t i = 0; i < std::min(read_back.size(), labelled.size()); ++i) {
        EXPECT_EQ(read_back[i].start, labelled[i].start);
        EXPECT_LE(read_back[i].end, labelled[i].end);
        EXPECT_EQ(read_back[i].label, labelled[i].label);
    }
    EXPECT_NE(grid.find("xmax = 24 \n"), std::string::npos) << "1200 frames of 20 ms";
}

// Has Praat itself read the file, not just the toolkit's own reader. It is skipped where the shell
// finds no praat command.
TEST(KorvidOutputs, PraatOpensTheTextGrid) {
    if (std::system("command -v praat >/dev/null 2>&1") != 0) GTEST_SKIP() << "praat is not installed";
    const tuning_folder f;
    const RunResult r = f.run({"--textgrid", "out.TextGrid", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The script prints the number of tiers, then one line for each labelled interval in the form
    // of a result line: a start of 1.25 s becomes 12500000, followed by the label. Unlabelled
    // intervals are passed over.
    f.write("check.praat",
            "Read from file: \"out.TextGrid\"\n"
            "tiers = Get number of tiers\n"
            "writeInfoLine: tiers\n"
            "for t to tiers\n"
            "  intervals = Get number of intervals: t\n"
            "  for i to intervals\n"
            "    label$ = Get label of interval: t, i\n"
            "    if label$ <> \"\"\n"
            "      start = Get start time of interval: t, i\n"
            "      appendInfoLine: round (start * 10000000), \" \", label$\n"
            "    endif\n"
            "  endfor\n"
            "endfor\n");
    const RunResult praat = base::testing::run(f.dir.path(), "praat", {"--run", "check.praat"});
    ASSERT_EQ(praat.status, 0) << praat.err;
    // Praat lists tier by tier; the result lists in order of run ends.
    std::vector<std::string> from_praat, from_result;
    std::istringstream p(praat.out), res(f.read("result"));
    std::string line;
    // The first line is the tier count, one tier for each of the three default words. It has to be
    // taken off before the rest is compared with the result.
    std::getline(p, line);
    EXPECT_EQ(line, "3");
    while (std::getline(p, line)) from_praat.push_back(line);
    while (std::getline(res, line)) from_result.push_back(line);
    // Both lists are sorted as text. The order does not have to be by time, just the same on both
    // sides.
    std::sort(from_praat.begin(), from_praat.end());
    std::sort(from_result.begin(), from_result.end());
    EXPECT_EQ(from_praat, from_result);
    EXPECT_GE(from_result.size(), 4u);
}

// Builds references whose counts are known in advance from korvid's own detections, and scores a
// run against them in each accepted form: a single MLF list, a TextGrid, a corpus MLF and one tier
// of a TextGrid.
TEST(KorvidEvaluation, CountsAgainstAReference) {
    const tuning_folder f;
    const RunResult plain = f.run({"speech.mfc", "plain"});
    ASSERT_EQ(plain.status, 0);
    // A reference made from the detections: the first LEFT is spoken twice as
    // long, the first RIGHT is left out (a false alarm), one STRAIGHT nobody
    // found is added (a miss), and a silence label is ignored.
    std::istringstream detections(f.read("plain"));
    std::string mlf = "#!MLF!#\n\"*/full.lab\"\n0 100000 sil\n";
    std::map<std::string, int> seen, found;
    for (std::uint64_t time; detections >> time;) {
        std::string word;
        detections >> word;
        ++found[word];
        // The count is touched only for RIGHT, because && stops at other words. The first RIGHT is
        // counted in found but gets no label; later ones find the count above 0 and are labelled.
        if (word == "RIGHT" && seen[word]++ == 0) continue;
        // The label starts exactly at the detection, which makes it a hit at the smallest
        // tolerance, and lasts 1000000 units, 0.1 s.
        mlf += std::to_string(time) + " " + std::to_string(time + 1000000) + " " + word + "\n";
    }
    // The added STRAIGHT starts at 11.9 s, close to the end of the speech. The full stop ends the
    // list.
    mlf += "119000000 119500000 STRAIGHT\n.";
    f.write("ref.mlf", mlf);
    // Without a RIGHT nothing would have been left out, and the expected row below would ask for
    // -1 references.
    ASSERT_GE(found["RIGHT"], 1);
    const RunResult r = f.run({"--reference", "ref.mlf", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const int left = found["LEFT"], right = found["RIGHT"], straight = found["STRAIGHT"];
    // Formats a row as korvid should print it. With 4 references, 5 detections and 4 hits: no
    // misses, 1 false alarm, precision 0.800, recall 1.000, F1 1.6 / 1.8 = 0.889. Precision is 1
    // without detections, recall is 1 without references, and F1 is 0 when both are 0, which
    // avoids dividing by zero.
    auto row = [](const char* word, int reference, int detections, int hits) {
        char text[200];
        const double p = detections ? double(hits) / detections : 1, rc = reference ? double(hits) / reference : 1;
        std::snprintf(text, sizeof text, "%-8s %9d %10d %6d %6d %12d %9.3f %6.3f %6.3f\n", word, reference,
                      detections, hits, reference - hits, detections - hits, p, rc,
                      p + rc > 0 ? 2 * p * rc / (p + rc) : 0);
        return std::string(text);
    };
    // The RIGHT left out and the STRAIGHT added cancel in the total of references but not in the
    // hits. With 3, 5 and 4 detections the references are 3 + 4 + 5 = 12 and the hits 3 + 4 + 4 =
    // 11.
    EXPECT_EQ(r.out, "word      reference detections   hits misses false_alarms precision recall     F1\n" +
                         row("LEFT", left, left, left) + row("RIGHT", right - 1, right, right - 1) +
                         row("STRAIGHT", straight + 1, straight, straight) +
                         row("total", left + right + straight, left + right + straight, left + right + straight - 1));
    // A reference changes what is reported, not what is detected; the result differs from the
    // plain one only in line order.
    EXPECT_EQ(f.read("result"), time_ordered(f.read("plain")));

    // The same reference as a TextGrid, written by korvid itself.
    ASSERT_EQ(f.run({"--textgrid", "ref.TextGrid", "--quiet", "speech.mfc", "x"}).status, 0);
    const RunResult alone = f.run({"--tolerance", "1", "--quiet", "speech.mfc", "y"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_TRUE(alone.err.starts_with("korvid: warning: --tolerance is used only with --reference\n")) << alone.err;
    // With "-" the result takes standard output, so the evaluation table moves to standard error,
    // where it is looked for below. Tolerance 0 suffices because the reference starts are the
    // detections' own.
    const RunResult tg = f.run({"--reference", "ref.TextGrid", "--tolerance", "0", "--quiet", "speech.mfc", "-"});
    ASSERT_EQ(tg.status, 0) << tg.err;
    EXPECT_EQ(tg.out, time_ordered(f.read("plain"))) << "the result on standard output, alone";
    EXPECT_NE(tg.err.find(row("total", left + right + straight, left + right + straight, left + right + straight)),
              std::string::npos)
        << tg.err;

    // A corpus MLF as HVite writes it: the list of speech.mfc found by its pattern.
    std::string corpus = "#!MLF!#\n\"*/other.rec\"\n0 1 LEFT\n.\n" + mlf.substr(mlf.find('\n') + 1);
    corpus.replace(corpus.find("*/full.lab"), 10, "*/speech.rec");
    f.write("corpus.mlf", corpus);
    const RunResult from_corpus = f.run({"--reference", "corpus.mlf", "--quiet"});
    ASSERT_EQ(from_corpus.status, 0) << from_corpus.err;
    EXPECT_EQ(from_corpus.out, r.out);
    // The same speech under a name that no pattern in the corpus matches: the list is chosen by
    // file name, and korvid has to stop with the patterns it tried.
    f.write("take9.mfc", f.read("speech.mfc"));
    const RunResult no_list = f.run({"--reference", "corpus.mlf", "--quiet", "take9.mfc", "z"});
    EXPECT_EQ(no_list.status, 1);
    EXPECT_NE(no_list.err.find("patterns tried: */other.rec, */speech.rec"), std::string::npos) << no_list.err;

    // One tier of korvid's own TextGrid: the words it never holds are named.
    const RunResult one_tier = f.run({"--reference", "ref.TextGrid", "--reference-tier", "LEFT", "--quiet"});
    ASSERT_EQ(one_tier.status, 0) << one_tier.err;
    EXPECT_TRUE(one_tier.err.starts_with("korvid: warning: RIGHT never occurs in the reference ref.TextGrid (labels are compared "
                            "exactly, letter case included)\nkorvid: warning: STRAIGHT never occurs in the reference "
                            "ref.TextGrid (labels are compared exactly, letter case included)\n"))
        << one_tier.err;
}

// Checks a sweep in three ways: the range of its thresholds, its detection counts against separate
// runs at those thresholds, and the F1 it promises for the best ones.
TEST(KorvidSweep, CountsAtItsThresholdsAreThoseOfPlainRuns) {
    const tuning_folder f;
    // A single run supplies the reference and the scores. The reference consists of the detections
    // at the default thresholds.
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--scores", "scores.tsv"}).status, 0);
    const RunResult r = f.run({"--reference", "ref.TextGrid", "--sweep", "sweep.tsv", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = table(f.read("sweep.tsv"));
    // 200 thresholds for each of three words after the header: LEFT fills rows 1 to 200, RIGHT 201
    // to 400, STRAIGHT 401 to 600.
    ASSERT_EQ(rows.size(), 1u + 3 * 200);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"word", "threshold", "detections", "hits", "misses", "false_alarms",
                                                 "precision", "recall", "F1"}));
    // The thresholds run from the smallest to the largest window sum.
    const auto scores = table(f.read("scores.tsv"));
    double low = 1e300, high = -1e300;
    for (std::size_t w = 1; w < scores.size(); ++w) {
        // Column 10 is STRAIGHT's sum: two columns for start and time, six for the templates, then
        // LEFT at 8, RIGHT at 9 and STRAIGHT at 10.
        low = std::min(low, std::stod(scores[w][10]));
        high = std::max(high, std::stod(scores[w][10]));
    }
    EXPECT_EQ(rows[401][0], "STRAIGHT");
    EXPECT_EQ(std::stod(rows[401][1]), low);
    EXPECT_EQ(std::stod(rows[600][1]), high);
    // A sample, as each row costs a whole korvid run: five rows of LEFT, two of RIGHT and three of
    // STRAIGHT, the first and last of LEFT among them.
    for (const int i : {1, 60, 95, 130, 200, 233, 270, 410, 480, 599}) {
        SCOPED_TRACE(i);
        const std::string& word = rows[std::size_t(i)][0];
        // The threshold is passed on as the very text of the table. Parsing and printing it again
        // could shift it across a window's sum and change the count.
        const RunResult plain = f.run({"--threshold", word + "=" + rows[std::size_t(i)][1], "speech.mfc", "at"});
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(std::to_string(lines_with(f.read("at"), word)), rows[std::size_t(i)][2]);
    }
    // The best thresholds are vocabulary lines, and a run with them scores
    // the F1 their comments promise.
    const std::string head = "best thresholds by F1 (tolerance 0.5 s):\n";
    const std::size_t at = r.out.find(head);
    ASSERT_NE(at, std::string::npos) << r.out;
    // Everything after the heading has to be valid vocabulary, since it is saved as it stands and
    // read by the next run. That run uses the default tolerance, as the sweep did; another one
    // could change the F1.
    const std::string lines = r.out.substr(at + head.size());
    f.write("best.txt", lines);
    const RunResult best = f.run({"--vocabulary", "best.txt", "--reference", "ref.TextGrid", "--quiet"});
    ASSERT_EQ(best.status, 0) << best.err;
    expect_promised_f1(lines, best.out);
}

TEST(KorvidSweep, LinesWithoutThresholdsSweepAndReloadFromTheWorkingDirectory) {
    // A vocabulary in t/ with no thresholds: the sweep needs none, warns about
    // none (nor about placeholders), and its lines, saved in the working
    // directory, find the templates.
    const tuning_folder f;
    // The reference comes from the default vocabulary, whose words and recordings are the same as
    // those listed in t/words.txt.
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--quiet"}).status, 0);
    f.write("t/words.txt", "LEFT t0.mfc t1.mfc\nRIGHT t2.mfc t3.mfc\nSTRAIGHT t4.mfc t5.mfc\n");
    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--reference", "ref.TextGrid", "--sweep", "s.tsv",
                               "--quiet", "speech.mfc", "swept"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(f.read("swept"), "") << "words without a threshold detect nothing";
    // With 1e9 the windows of LEFT all lie under the threshold, so its run lasts to the end of the
    // speech. That is worth a warning in an ordinary run, but not when a sweep is finding the
    // threshold.
    const RunResult placeholders = f.run({"--vocabulary", "t/words.txt", "--threshold", "LEFT=1e9", "--reference",
                                          "ref.TextGrid", "--sweep", "s.tsv", "--quiet", "speech.mfc", "swept"});
    ASSERT_EQ(placeholders.status, 0) << placeholders.err;
    EXPECT_EQ(placeholders.err, "") << "LEFT's run is open at the end, but the sweep did not use 1e9";
    const std::string head = "best thresholds by F1 (tolerance 0.5 s):\n";
    ASSERT_NE(r.out.find(head), std::string::npos) << r.out;
    const std::string lines = r.out.substr(r.out.find(head) + head.size());
    // words.txt names t0.mfc relative to its own folder. The printed lines are meant for the
    // working directory, so the same file becomes t/t0.mfc.
    EXPECT_NE(lines.find(" t/t0.mfc t/t1.mfc  # F1 "), std::string::npos) << lines;
    f.write("tuned.txt", lines);
    const RunResult tuned = f.run({"--vocabulary", "tuned.txt", "--reference", "ref.TextGrid", "--quiet"});
    ASSERT_EQ(tuned.status, 0) << tuned.err;
    expect_promised_f1(lines, tuned.out);

    // Without --sweep a word needs its threshold.
    const RunResult unswept = f.run({"--vocabulary", "t/words.txt", "--threshold", "LEFT=1", "speech.mfc", "x"});
    EXPECT_EQ(unswept.status, 1);
    EXPECT_EQ(unswept.err, "korvid: t/words.txt:2: RIGHT has no threshold; give one after the word or with "
                           "--threshold RIGHT=VALUE (--sweep finds one)\n");
}

// Follows the template paths in a vocabulary file written by korvid: relative to that file's
// folder, absolute when the folder is reached through a link, and refused when a line could not
// hold them.
TEST(KorvidSweep, VocabularyFileFindsItsTemplatesFromAnyFolder) {
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--quiet"}).status, 0);
    // LEFT has no threshold and RIGHT a placeholder of 1; the sweep has to supply a value for
    // both.
    f.write("t/words.txt", "LEFT t0.mfc t1.mfc\nRIGHT 1 t2.mfc t3.mfc\n");
    fs::create_directories(f.dir / "out" / "deep");
    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--reference", "ref.TextGrid", "--sweep-vocabulary",
                               "out/deep/tuned.txt", "--quiet", "speech.mfc", "swept"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("best thresholds by F1 (tolerance 0.5 s):\n"), std::string::npos) << r.out;
    const std::string tuned = f.read("out/deep/tuned.txt");
    EXPECT_TRUE(tuned.starts_with("# korvid: best thresholds by F1 (tolerance 0.5 s), swept on speech.mfc\nLEFT "))
        << tuned;
    // The paths start from the folder of the new file: two levels up from out/deep, then into t.
    EXPECT_NE(tuned.find(" ../../t/t0.mfc ../../t/t1.mfc  # F1 "), std::string::npos) << tuned;
    EXPECT_NE(tuned.find(" ../../t/t2.mfc ../../t/t3.mfc  # F1 "), std::string::npos) << tuned;
    // Run from out/deep itself. The reference and the speech are therefore given from there, while
    // the templates are found through the paths in tuned.txt.
    const RunResult there = base::testing::run(f.dir / "out" / "deep", korvid,
                                               {"--vocabulary", "tuned.txt", "--reference", "../../ref.TextGrid",
                                                "--quiet", "../../speech.mfc", "result"});
    ASSERT_EQ(there.status, 0) << there.err;
    expect_promised_f1(tuned, there.out);

    // Through a linked folder "../t" would lead elsewhere: the paths are absolute.
    fs::create_directory_symlink(f.dir / "out" / "deep", f.dir / "link");
    // Writes through the link, so the file replaced is out/deep/tuned.txt, which is read back
    // below.
    ASSERT_EQ(f.run({"--vocabulary", "t/words.txt", "--reference", "ref.TextGrid", "--sweep-vocabulary",
                     "link/tuned.txt", "--quiet", "speech.mfc", "swept"})
                  .status,
              0);
    const std::string t = (fs::canonical(f.dir.path()) / "t").string();
    EXPECT_NE(f.read("out/deep/tuned.txt").find(" " + t + "/t0.mfc " + t + "/t1.mfc  # F1 "), std::string::npos)
        << f.read("out/deep/tuned.txt");

    // A path a vocabulary line cannot hold.
    fs::create_directory(f.dir / "my t");
    fs::copy_file(f.dir / "t" / "t0.mfc", f.dir / "my t" / "t0.mfc");
    f.write("my t/words.txt", "LEFT t0.mfc\n");
    const RunResult spaced = f.run({"--vocabulary", "my t/words.txt", "--reference", "ref.TextGrid",
                                    "--sweep-vocabulary", "out/v.txt", "--quiet", "speech.mfc", "swept"});
    EXPECT_EQ(spaced.status, 1);
    EXPECT_EQ(spaced.err, "korvid: out/v.txt: the template my t/t0.mfc would be written as '../my t/t0.mfc', which a "
                          "vocabulary line cannot hold (white space or '#'); nothing written\n");
    // The refusal has to come before the file is created, leaving not even an empty one.
    EXPECT_FALSE(fs::exists(f.dir / "out" / "v.txt"));
}

// Pooling a single session has to reproduce the sweep of the run that wrote its scores, with and
// without competition between words. The second half lists the pool commands korvid refuses.
TEST(KorvidPool, OneSessionPooledIsTheRunsOwnSweepAndTablesAddUp) {
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--quiet"}).status, 0);
    fs::create_directory(f.dir / "corpus");
    for (const bool compete : {false, true}) {
        SCOPED_TRACE(compete ? "competing" : "alone");
        // The tolerance of 0.3 differs from the default and is given to both commands; were it
        // ignored by one of them, the tables could come apart.
        std::vector<std::string> args = {"--reference", "ref.TextGrid", "--sweep", "single.tsv", "--scores",
                                         "corpus/s1.tsv", "--evaluation", "evaluation.tsv", "--tolerance", "0.3",
                                         "--quiet"};
        if (compete) args.push_back("--compete");
        const RunResult single = f.run(args);
        ASSERT_EQ(single.status, 0) << single.err;
        // The list lies in corpus/; its paths start there.
        f.write("corpus/list.txt", "# session  reference\ns1.tsv ../ref.TextGrid  # the only one\n");
        std::vector<std::string> pool_args = {"--pool", "corpus/list.txt", "--sweep", "pooled.tsv", "--tolerance",
                                              "0.3"};
        if (compete) pool_args.push_back("--compete");
        const RunResult pooled = f.run(pool_args);
        ASSERT_EQ(pooled.status, 0) << pooled.err;
        EXPECT_EQ(f.read("pooled.tsv"), f.read("single.tsv"));
        // The single run prints its evaluation before the best thresholds and the pool does not,
        // so the comparison starts at the heading.
        EXPECT_EQ(pooled.out, single.out.substr(single.out.find("best thresholds by F1")));
        EXPECT_EQ(pooled.out.find("words competing") != std::string::npos, compete);

        // The evaluation table holds the printed counts, and a TOTAL row.
        const auto rows = table(f.read("evaluation.tsv"));
        // The header, three words and the TOTAL row.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"word", "reference", "detections", "hits", "misses",
                                                     "false_alarms", "precision", "recall", "F1"}));
        EXPECT_EQ(rows[4][0], "TOTAL");
        std::istringstream printed(single.out);
        std::string line;
        // Takes off the header of the printed table, so that line i of it meets row i of the file.
        std::getline(printed, line);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_TRUE(std::getline(printed, line));
            std::istringstream fields(line);
            std::string word;
            int reference, detections, hits;
            fields >> word >> reference >> detections >> hits;
            // The last row is called total in print and TOTAL in the file; the other names have to
            // agree.
            EXPECT_EQ(rows[i][0], i == 4 ? "TOTAL" : word);
            EXPECT_EQ(rows[i][1] + " " + rows[i][2] + " " + rows[i][3],
                      std::to_string(reference) + " " + std::to_string(detections) + " " + std::to_string(hits));
        }
    }
    // Each case gives a whole command line with the status and the exact message. The lists they
    // name are written after the table and before the loop that runs them.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--pool", "corpus/list.txt"}, 2, "korvid: --pool needs --sweep or --sweep-vocabulary (try 'korvid --help')\n"},
        {{"--pool", "corpus/list.txt", "--sweep", "p.tsv", "speech.mfc"}, 2,
         "korvid: --pool takes the score files and references from its list: no speech, result, --reference, "
         "--scores, --mlf, --textgrid, --evaluation or --features (try 'korvid --help')\n"},
        {{"--pool", "corpus/bad.txt", "--sweep", "p.tsv"}, 1,
         "korvid: corpus/bad.txt:2: a line is SCORES REFERENCE, not 's1.tsv'\n"},
        {{"--pool", "corpus/other.txt", "--sweep", "p.tsv"}, 1,
         "korvid: corpus/other.txt:1: corpus/../ref.TextGrid: not a korvid score file (no start_frame/time "
         "header)\n"},
        {{"--pool", "corpus/list.txt", "--sweep", "corpus/s1.tsv"}, 1,
         "korvid: sweep file corpus/s1.tsv is the score file corpus/s1.tsv; nothing written\n"},
        {{"--pool", "corpus/list.txt", "--sweep", "p.tsv", "--vocabulary", "t/words.txt"}, 1,
         "korvid: corpus/list.txt:2: corpus/s1.tsv: no column of the word ONE; the file was written with another "
         "vocabulary\n"},
    };
    f.write("corpus/bad.txt", "s1.tsv ../ref.TextGrid\ns1.tsv\n");
    f.write("corpus/other.txt", "../ref.TextGrid ../ref.TextGrid\n");
    f.write("t/words.txt", "ONE t7.mfc\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const RunResult r = f.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

// Sums made with different templates are on different scales, so one threshold cannot serve both.
// korvid has to refuse such a pool, and to warn when a score file does not say which templates it
// used.
TEST(KorvidPool, SumsOfOtherTemplatesAreNotPooled) {
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--scores", "s1.tsv", "--quiet"}).status,
              0);
    // LEFT's first template another recording, of 13 frames instead of 12.
    f.write("other.txt", "LEFT 4800 t/t6.mfc left_real2.mfc\nRIGHT 3800 right_real.mfc right_real2.mfc\n"
                         "STRAIGHT 5400 straight_real.mfc straight_real2.mfc\n");
    ASSERT_EQ(f.run({"--vocabulary", "other.txt", "--scores", "s2.tsv", "--quiet"}).status, 0);
    // A score file of an older korvid: no record before the header.
    const std::string s1 = f.read("s1.tsv");
    // Cuts off the lines before the header, which hold the template records; the numbers stay the
    // same.
    f.write("old.tsv", s1.substr(s1.find("start_frame")));
    // s1.tsv is listed twice: files that agree are accepted, and the message has to name the pair
    // that does not.
    f.write("mixed.txt", "s1.tsv ref.TextGrid\ns1.tsv ref.TextGrid\ns2.tsv ref.TextGrid\n");
    f.write("old.txt", "old.tsv ref.TextGrid\ns1.tsv ref.TextGrid\n");

    const RunResult mixed = f.run({"--pool", "mixed.txt", "--sweep", "p.tsv"});
    EXPECT_EQ(mixed.status, 1);
    const std::string folder = fs::canonical(f.dir.path()).string() + "/";
    EXPECT_EQ(mixed.err, "korvid: s1.tsv and s2.tsv were made with other templates: LEFT sums " + folder +
                             "left_real.mfc (12 frames), " + folder + "left_real2.mfc (9 frames) in s1.tsv, " + folder +
                             "t/t6.mfc (13 frames), " + folder +
                             "left_real2.mfc (9 frames) in s2.tsv; only sums of the same templates can be pooled\n");
    // The refusal leaves no sweep table behind.
    EXPECT_FALSE(fs::exists(f.dir / "p.tsv"));

    // Without records there is nothing to compare, so the pool goes through with status 0 and a
    // warning.
    const RunResult old = f.run({"--pool", "old.txt", "--sweep", "p.tsv"});
    EXPECT_EQ(old.status, 0) << old.err;
    EXPECT_EQ(old.err, "korvid: warning: old.tsv records no templates (written by an older korvid): pooled as made "
                       "with the same templates as the others, and its runs are not held to twice a template's "
                       "length; run korvid --scores again to check\n");
}

TEST(KorvidCompete, KeepsTheDetectionsTheRuleKeepsOfTheRunAlone) {
    // TWIN has LEFT's templates and a slightly higher threshold: wherever
    // LEFT fires, TWIN fires too, closer below its threshold.
    const tuning_folder f;
    f.write("t/words.txt", "LEFT 4800 t0.mfc t1.mfc\nRIGHT 3800 t2.mfc t3.mfc\nTWIN 4900 t0.mfc t1.mfc\n"
                           "STRAIGHT 5400 t4.mfc t5.mfc\n");
    // Has to repeat the thresholds of words.txt, because the ratios below are computed from it.
    const std::map<std::string, double> thresholds = {{"LEFT", 4800}, {"RIGHT", 3800}, {"TWIN", 4900}, {"STRAIGHT", 5400}};
    // The run without competition supplies the candidates, and its MLF their sums, which the
    // result file does not hold.
    const RunResult alone = f.run({"--vocabulary", "t/words.txt", "--quiet", "--mlf", "alone.mlf", "speech.mfc", "alone"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--quiet", "--compete", "speech.mfc", "competing"});
    ASSERT_EQ(r.status, 0) << r.err;

    // The rule, literally: lowest sum for its threshold first; a detection
    // stays unless a kept one of another word starts less than 0.4 s away.
    struct found {
        std::uint64_t time;
        std::string word;
        double ratio;
        std::size_t order;  // in the result file
    };
    // The detections in file order, with a ratio of 0 standing for one whose sum has not been
    // found yet.
    std::vector<found> all;
    std::istringstream result(f.read("alone"));
    for (std::uint64_t time; result >> time;) {
        all.push_back({time, "", 0, all.size()});
        result >> all.back().word;
    }
    const std::string mlf_text = f.read("alone.mlf");  // the reader keeps views into it
    labels::LabelReader mlf(mlf_text, "alone.mlf");
    ASSERT_TRUE(mlf.next_list());
    std::size_t labelled = 0;
    // Finds each label's detection by time and word and sets its ratio, sum / threshold. For a sum
    // of 4410, LEFT gets 4410 / 4800 = 0.919 and TWIN 4410 / 4900 = 0.900, so TWIN goes first.
    for (labels::LabelLine line; mlf.next_line(line); ++labelled)
        for (found& d : all)
            if (std::to_string(d.time) == line.start && d.word == line.label && d.ratio == 0)
                d.ratio = std::stod(std::string(line.extra)) / thresholds.at(d.word);
    ASSERT_EQ(labelled, all.size());
    std::vector<found> by_ratio = all;
    // Equal ratios go by time, and the stable sort leaves what is still equal in file order, so
    // the outcome is fixed.
    std::stable_sort(by_ratio.begin(), by_ratio.end(), [&](const found& a, const found& b) {
        if (a.ratio != b.ratio) return a.ratio < b.ratio;
        return a.time < b.time;
    });
    std::vector<found> kept;
    for (const found& d : by_ratio) {
        // The times are unsigned, so the smaller is taken from the larger; the other way round
        // would wrap to a huge distance. The limit of 4000000 units is 0.4 s, and a detection
        // exactly that far away stays. Detections of the same word do not displace each other.
        bool claimed = false;
        for (const found& k : kept)
            claimed |= k.word != d.word && (k.time > d.time ? k.time - d.time : d.time - k.time) < 4000000;
        if (!claimed) kept.push_back(d);
    }
    // Returns to the order of the result file, in which the competing run writes its lines.
    std::sort(kept.begin(), kept.end(), [](const found& a, const found& b) { return a.order < b.order; });
    std::string expected;
    for (const found& k : kept) expected += std::to_string(k.time) + " " + k.word + "\n";
    EXPECT_EQ(f.read("competing"), expected);
    // Guards against a test that proves nothing: competition has to remove something, LEFT has to
    // lose to TWIN at least once, and enough has to remain.
    EXPECT_LT(kept.size(), all.size());
    EXPECT_LT(lines_with(expected, "LEFT"), lines_with(f.read("alone"), "LEFT"));
    EXPECT_GE(kept.size(), 5u);
}

}  // namespace spotter

namespace spotter {

// Runs the plotting script on files korvid has just written. tuning_folder is still visible here,
// although it lies in an unnamed namespace, because this is the same source file.
TEST(PlotKorvid, DrawsScoresReferenceAndSweep) {
    // Asks the interpreter at this fixed path, the one used again below, whether it can import
    // matplotlib.
    if (std::system("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null") != 0)
        GTEST_SKIP() << "no matplotlib for /usr/bin/python3";
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--mlf", "ref.mlf", "--quiet"}).status, 0);
    ASSERT_EQ(f.run({"--scores", "s.tsv", "--reference", "ref.mlf", "--sweep", "w.tsv", "--quiet"}).status, 0);
    const RunResult plot = base::testing::run(
        f.dir.path(), PLOT_KORVID_PATH, {"s.tsv", "--reference", "ref.mlf", "--sweep", "w.tsv", "-o", "p.png"});
    ASSERT_EQ(plot.status, 0) << plot.err;
    // The eight bytes every PNG file starts with; what the picture shows is not tested.
    EXPECT_TRUE(f.read("p.png").starts_with("\x89PNG\r\n\x1a\n"));
    // The time axis reaches the end of the speech (12 s; the last window
    // starts at 11.8 s), or of a reference interval beyond it.
    f.write("late.mlf", "0 10000000 LEFT\n125000000 130000000 LEFT\n");
    // Loads the script as a module to call its functions directly. The loader is named explicitly
    // because Python otherwise chooses one by the file's suffix. Under the module name plot, code
    // guarded by a __main__ check does not run.
    const RunResult span = base::testing::run(
        f.dir.path(), "/usr/bin/python3",
        {"-c", "import importlib.machinery, importlib.util, sys\n"
               "loader = importlib.machinery.SourceFileLoader('plot', sys.argv[1])\n"
               "plot = importlib.util.module_from_spec(importlib.util.spec_from_loader('plot', loader))\n"
               "loader.exec_module(plot)\n"
               "scores = plot.read_scores('s.tsv', [])\n"
               "print(plot.time_span(scores, []), plot.time_span(scores, plot.read_reference('late.mlf')))\n",
         PLOT_KORVID_PATH});
    ASSERT_EQ(span.status, 0) << span.err;
    // The first span is that of the scores alone, the second is stretched by the late reference
    // interval.
    EXPECT_EQ(span.out, "12.0 13.0\n");
    // Gives a label file where scores are expected: the script has to stop with a message of one
    // line and write no picture.
    const RunResult bad = base::testing::run(f.dir.path(), PLOT_KORVID_PATH, {"ref.mlf", "-o", "q.png"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "plot-korvid: ref.mlf: not a korvid score file (no start_frame/time header)\n");
    EXPECT_FALSE(fs::exists(f.dir / "q.png"));
}

}  // namespace spotter
