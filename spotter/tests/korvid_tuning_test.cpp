// korvid with a vocabulary, its score and label outputs, evaluation and
// sweep, run as a user runs it.
#include "spotter/htk_write.h"
#include "spotter/templates.h"

#include "base/testing/test_support.h"
#include "labels/label_file.h"
#include "labels/textgrid.h"
#include "spotter/literal_spotter.h"
#include "spotter/tests/planted_speech.h"
#include "spotter/tests/random_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace spotter {
namespace {

namespace fs = std::filesystem;
using base::testing::RunResult;
using base::testing::ScratchDir;

const std::string korvid = KORVID_PATH;

// Planted speech with eight templates t0.mfc ... t7.mfc in the folder "t",
// and the six of the default vocabulary, the first six of them, beside the speech.
struct tuning_folder {
    ScratchDir dir{"korvid-tuning"};
    spotting_set set = planted_set(7, {12, 9, 15, 10, 14, 11, 13, 8}, 1200, 32.0f);

    tuning_folder() {
        fs::create_directory(dir / "t");
        write_htk_file(dir / "speech.mfc", set.speech.coefs);
        for (std::size_t k = 0; k < set.templates.size(); ++k) {
            write_htk_file(dir / "t" / ("t" + std::to_string(k) + ".mfc"), set.templates[k].coefs);
            if (k < template_files.size()) write_htk_file(dir / template_files[k], set.templates[k].coefs);
        }
    }
    RunResult run(const std::vector<std::string>& args) const { return base::testing::run(dir.path(), korvid, args); }
    void write(const std::string& name, const std::string& text) const { base::testing::write_file(dir / name, text); }
    std::string read(const std::string& name) const { return base::testing::read_file(dir / name); }
    std::vector<feature_seq> templates(const std::vector<int>& which) const {
        std::vector<feature_seq> out;
        for (const int k : which) out.push_back(set.templates[std::size_t(k)]);
        return out;
    }
};

// Rows of a tab-separated file, header included.
std::vector<std::vector<std::string>> table(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

int lines_with(const std::string& text, const std::string& word) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.ends_with(" " + word);
    return n;
}

const std::string standard_vocabulary =
    "# the specified words\nLEFT 4800 left_real.mfc left_real2.mfc\nRIGHT 3800 right_real.mfc right_real2.mfc\n"
    "STRAIGHT 5400 straight_real.mfc straight_real2.mfc\n";

}  // namespace

TEST(KorvidVocabulary, RunsAsTheLiteralSpotterFinds) {
    const tuning_folder f;
    // Thresholds near the planted copies' sums; ONE has one template, FIVE
    // five, THREE three, sharing t2.mfc; FIVE's sums lie above 10000.
    f.write("t/words.txt",
            "ONE 1640 t7.mfc  # shortest template\nFIVE 12900 t1.mfc t2.mfc t3.mfc t4.mfc t5.mfc\n"
            "THREE 7600.5 t0.mfc t2.mfc t6.mfc\n");
    const std::vector<literal::word> words = {
        {"ONE", 1640, {7}}, {"FIVE", 12900, {1, 2, 3, 4, 5}}, {"THREE", 7600.5, {0, 2, 6}}};
    const std::string expected = literal::spot(f.set.speech, f.set.templates, words);
    for (const std::string w : {"ONE", "FIVE", "THREE"}) EXPECT_GE(lines_with(expected, w), 2) << w << " too rare";

    const RunResult r = f.run({"--vocabulary", "t/words.txt", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.read("result"), expected);

    // --threshold overrides the file, and the summary ends the run.
    std::vector<literal::word> changed = words;
    changed[1].threshold = 12200;
    const RunResult t = f.run({"--vocabulary=t/words.txt", "--threshold", "FIVE=12200", "speech.mfc", "other"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(f.read("other"), literal::spot(f.set.speech, f.set.templates, changed));
    EXPECT_NE(f.read("other"), expected);
    EXPECT_NE(t.err.find("korvid: " + std::to_string(lines_with(f.read("other"), "ONE") +
                                                     lines_with(f.read("other"), "FIVE") +
                                                     lines_with(f.read("other"), "THREE")) +
                         " detections (ONE "),
              std::string::npos)
        << t.err;
    EXPECT_TRUE(t.err.ends_with(" in 12.0 s of speech\n")) << t.err;
}

TEST(KorvidVocabulary, TheSpecifiedWordsGiveTheDefaultResultByteForByte) {
    const tuning_folder f;
    const RunResult plain = f.run({"speech.mfc", "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(f.read("plain"), literal::spot(f.set.speech, f.templates({0, 1, 2, 3, 4, 5})));
    for (const std::string w : {"LEFT", "RIGHT", "STRAIGHT"}) ASSERT_GE(lines_with(f.read("plain"), w), 1) << w;
    f.write("words.txt", standard_vocabulary);
    const RunResult vocab = f.run({"--vocabulary", "words.txt", "--quiet", "speech.mfc", "vocab"});
    ASSERT_EQ(vocab.status, 0) << vocab.err;
    EXPECT_EQ(f.read("vocab"), f.read("plain"));
    EXPECT_EQ(vocab.err, plain.err) << "the same warnings, and no summary with --quiet";
    EXPECT_EQ(vocab.out, "");
    const RunResult same = f.run({"--threshold", "RIGHT=3800", "speech.mfc", "same"});
    EXPECT_EQ(f.read("same"), f.read("plain"));
    EXPECT_TRUE(same.err.starts_with(plain.err));
    EXPECT_TRUE(same.err.ends_with(" in 12.0 s of speech\n")) << same.err;
}

TEST(KorvidVocabulary, FilesAndSettingsThatCannotBeUsed) {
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
        {"--tolerance below 0", "GO 1 t/t0.mfc\n", {"--tolerance=-1"}, 2,
         "korvid: --tolerance needs seconds from 0 to 1000000, not '-1' (try 'korvid --help')\n"},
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
        const tuning_folder f;
        write_htk_file(f.dir / "t" / "short.mfc", std::vector<float>(24, 1.0f));
        f.write("words.txt", c.vocabulary);
        f.write("result", "kept\n");
        std::vector<std::string> args = {"--vocabulary", "words.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = f.run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(f.read("result"), "kept\n");
        EXPECT_EQ(f.read("words.txt"), c.vocabulary);
        EXPECT_EQ(f.read("speech.mfc"), htk_bytes(f.set.speech.coefs));
    }
}

TEST(KorvidOutputs, ScoreFileHoldsWhatTheLiteralMatcherComputes) {
    // Continuous random values, so that costs and sums need all their digits
    // to read back.
    ScratchDir dir("korvid-scores");
    std::mt19937 rng(11);
    const feature_seq speech = to_seq(random_frames(rng, 300, value_kind::continuous));
    std::vector<feature_seq> templates;
    for (const int frames : {7, 20, 3}) templates.push_back(to_seq(random_frames(rng, frames, value_kind::continuous)));
    write_htk_file(dir / "speech.mfc", speech.coefs);
    for (std::size_t k = 0; k < templates.size(); ++k)
        write_htk_file(dir / ("w" + std::to_string(k) + ".mfc"), templates[k].coefs);
    base::testing::write_file(dir / "words.txt", "A 1e9 w0.mfc\nB 1e9 w1.mfc w2.mfc w0.mfc\n");
    const RunResult r = base::testing::run(
        dir.path(), korvid, {"--vocabulary", "words.txt", "--scores", "scores.tsv", "--frame-period", "50000"});
    ASSERT_EQ(r.status, 0) << r.err;

    const auto rows = table(base::testing::read_file(dir / "scores.tsv"));
    const std::vector<literal::window_row> expected =
        literal::score(speech, templates, {{"A", 1e9, {0}}, {"B", 1e9, {1, 2, 0}}});
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(expected.size(), 56u) << "windows while s < 300 - 20";
    EXPECT_EQ(rows[0], (std::vector<std::string>{"start_frame", "time", "w0.mfc", "w1.mfc", "w2.mfc", "A", "B"}));
    for (std::size_t w = 0; w < expected.size(); ++w) {
        const auto& row = rows[w + 1];
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], std::to_string(expected[w].start));
        EXPECT_EQ(row[1], std::to_string(expected[w].start * 50000));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::strtof(row[2 + k].c_str(), nullptr), expected[w].costs[k]) << w;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(std::strtod(row[5 + i].c_str(), nullptr), expected[w].sums[i]) << w;
    }
}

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
    for (std::uint64_t time; result >> time;) result >> from_result.emplace(time, "")->second;
    ASSERT_GE(from_result.size(), 4u);
    const std::string mlf = f.read("out.mlf");
    labels::LabelReader reader(mlf, "out.mlf");
    ASSERT_TRUE(reader.next_list());
    EXPECT_EQ(reader.pattern(), "\"*/full.lab\"");
    std::vector<labels::Segment> labelled;
    auto expected = from_result.begin();
    for (labels::LabelLine line; reader.next_line(line); ++expected) {
        labels::Segment s{std::stod(std::string(line.start)), std::stod(std::string(line.end)), std::string(line.label)};
        ASSERT_NE(expected, from_result.end());
        EXPECT_EQ(s.start, double(expected->first));
        EXPECT_EQ(s.label, expected->second);
        EXPECT_EQ(s.end - s.start, (s.label == "ONE" ? 8 : 12) * 200000.0);
        EXPECT_LT(std::stod(std::string(line.extra)), s.label == "ONE" ? 2300 : 4800);
        labelled.push_back(s);
    }
    EXPECT_EQ(expected, from_result.end());
    EXPECT_FALSE(reader.next_list());

    // The TextGrid: one tier per word; each tier read on its own by the
    // toolkit's reader gives the same intervals, times to the 100 ns unit.
    const std::string grid = f.read("out.TextGrid");
    const std::size_t second_tier = grid.find("    item [2]:");
    ASSERT_NE(second_tier, std::string::npos);
    const std::size_t first_tier = grid.find("    item [1]:");
    const std::string header = grid.substr(0, first_tier);
    std::vector<labels::Segment> read_back;
    for (const std::string& tier : {grid.substr(first_tier, second_tier - first_tier), grid.substr(second_tier)}) {
        for (labels::Segment s : labels::read_textgrid(header + tier, "out.TextGrid")) {
            if (s.label == "garbage") continue;
            s.start = std::round(s.start);
            s.end = std::round(s.end);
            read_back.push_back(s);
        }
    }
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

TEST(KorvidOutputs, PraatOpensTheTextGrid) {
    if (std::system("command -v praat >/dev/null 2>&1") != 0) GTEST_SKIP() << "praat is not installed";
    const tuning_folder f;
    const RunResult r = f.run({"--textgrid", "out.TextGrid", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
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
    std::getline(p, line);
    EXPECT_EQ(line, "3");
    while (std::getline(p, line)) from_praat.push_back(line);
    while (std::getline(res, line)) from_result.push_back(line);
    std::sort(from_praat.begin(), from_praat.end());
    std::sort(from_result.begin(), from_result.end());
    EXPECT_EQ(from_praat, from_result);
    EXPECT_GE(from_result.size(), 4u);
}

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
        if (word == "RIGHT" && seen[word]++ == 0) continue;
        mlf += std::to_string(time) + " " + std::to_string(time + 1000000) + " " + word + "\n";
    }
    mlf += "119000000 119500000 STRAIGHT\n.";
    f.write("ref.mlf", mlf);
    ASSERT_GE(found["RIGHT"], 1);
    const RunResult r = f.run({"--reference", "ref.mlf", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const int left = found["LEFT"], right = found["RIGHT"], straight = found["STRAIGHT"];
    auto row = [](const char* word, int reference, int detections, int hits) {
        char text[200];
        const double p = detections ? double(hits) / detections : 1, rc = reference ? double(hits) / reference : 1;
        std::snprintf(text, sizeof text, "%-8s %9d %10d %6d %6d %12d %9.3f %6.3f %6.3f\n", word, reference,
                      detections, hits, reference - hits, detections - hits, p, rc,
                      p + rc > 0 ? 2 * p * rc / (p + rc) : 0);
        return std::string(text);
    };
    EXPECT_EQ(r.out, "word      reference detections   hits misses false_alarms precision recall     F1\n" +
                         row("LEFT", left, left, left) + row("RIGHT", right - 1, right, right - 1) +
                         row("STRAIGHT", straight + 1, straight, straight) +
                         row("total", left + right + straight, left + right + straight, left + right + straight - 1));
    EXPECT_EQ(f.read("result"), f.read("plain"));

    // The same reference as a TextGrid, written by korvid itself.
    ASSERT_EQ(f.run({"--textgrid", "ref.TextGrid", "--quiet", "speech.mfc", "x"}).status, 0);
    const RunResult alone = f.run({"--tolerance", "1", "--quiet", "speech.mfc", "y"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_TRUE(alone.err.starts_with("korvid: warning: --tolerance is used only with --reference\n")) << alone.err;
    const RunResult tg = f.run({"--reference", "ref.TextGrid", "--tolerance", "0", "--quiet", "speech.mfc", "-"});
    ASSERT_EQ(tg.status, 0) << tg.err;
    EXPECT_EQ(tg.out, f.read("plain")) << "the result on standard output, alone";
    EXPECT_NE(tg.err.find(row("total", left + right + straight, left + right + straight, left + right + straight)),
              std::string::npos)
        << tg.err;
}

TEST(KorvidSweep, CountsAtItsThresholdsAreThoseOfPlainRuns) {
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--textgrid", "ref.TextGrid", "--scores", "scores.tsv"}).status, 0);
    const RunResult r = f.run({"--reference", "ref.TextGrid", "--sweep", "sweep.tsv", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = table(f.read("sweep.tsv"));
    ASSERT_EQ(rows.size(), 1u + 3 * 200);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"word", "threshold", "detections", "hits", "misses", "false_alarms",
                                                 "precision", "recall", "F1"}));
    // The thresholds run from the smallest to the largest window sum.
    const auto scores = table(f.read("scores.tsv"));
    double low = 1e300, high = -1e300;
    for (std::size_t w = 1; w < scores.size(); ++w) {
        low = std::min(low, std::stod(scores[w][10]));
        high = std::max(high, std::stod(scores[w][10]));
    }
    EXPECT_EQ(rows[401][0], "STRAIGHT");
    EXPECT_EQ(std::stod(rows[401][1]), low);
    EXPECT_EQ(std::stod(rows[600][1]), high);
    for (const int i : {1, 60, 95, 130, 200, 233, 270, 410, 480, 599}) {
        SCOPED_TRACE(i);
        const std::string& word = rows[std::size_t(i)][0];
        const RunResult plain = f.run({"--threshold", word + "=" + rows[std::size_t(i)][1], "speech.mfc", "at"});
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(std::to_string(lines_with(f.read("at"), word)), rows[std::size_t(i)][2]);
    }
    // The best thresholds are vocabulary lines, and a run with them scores
    // the F1 their comments promise.
    const std::string head = "best thresholds by F1 (tolerance 0.5 s):\n";
    const std::size_t at = r.out.find(head);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string lines = r.out.substr(at + head.size());
    f.write("best.txt", lines);
    const RunResult best = f.run({"--vocabulary", "best.txt", "--reference", "ref.TextGrid", "--quiet"});
    ASSERT_EQ(best.status, 0) << best.err;
    std::istringstream promised(lines), table_lines(best.out);
    std::string line;
    std::getline(table_lines, line);
    for (std::string vocabulary_line; std::getline(promised, vocabulary_line);) {
        const std::string f1 = vocabulary_line.substr(vocabulary_line.find("# F1 ") + 5, 5);
        ASSERT_TRUE(std::getline(table_lines, line));
        EXPECT_EQ(line.substr(0, line.find(' ')), vocabulary_line.substr(0, vocabulary_line.find(' ')));
        EXPECT_TRUE(line.ends_with(" " + f1)) << line << " | " << vocabulary_line;
    }
}

}  // namespace spotter

namespace spotter {

TEST(PlotKorvid, DrawsScoresReferenceAndSweep) {
    if (std::system("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null") != 0)
        GTEST_SKIP() << "no matplotlib for /usr/bin/python3";
    const tuning_folder f;
    ASSERT_EQ(f.run({"speech.mfc", "plain", "--mlf", "ref.mlf", "--quiet"}).status, 0);
    ASSERT_EQ(f.run({"--scores", "s.tsv", "--reference", "ref.mlf", "--sweep", "w.tsv", "--quiet"}).status, 0);
    const RunResult plot = base::testing::run(
        f.dir.path(), PLOT_KORVID_PATH, {"s.tsv", "--reference", "ref.mlf", "--sweep", "w.tsv", "-o", "p.png"});
    ASSERT_EQ(plot.status, 0) << plot.err;
    EXPECT_TRUE(f.read("p.png").starts_with("\x89PNG\r\n\x1a\n"));
    const RunResult bad = base::testing::run(f.dir.path(), PLOT_KORVID_PATH, {"ref.mlf", "-o", "q.png"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "plot-korvid: ref.mlf: not a korvid score file (no start_frame/time header)\n");
    EXPECT_FALSE(fs::exists(f.dir / "q.png"));
}

}  // namespace spotter
