/*
 * Checks how vocabulary text turns into words, thresholds and template paths, how thresholds are
 * changed afterwards, and how a word is printed as a line again. The texts are strings in the
 * tests; the file name passed with them supplies the directory put before relative template paths
 * and the start of error messages. Failures are compared by their whole message, so rewording one
 * in the parser means changing it here too.
 */
#include "spotter/vocabulary.h"

#include "base/command_line.h"

#include <gtest/gtest.h>

#include <limits>

namespace spotter {
namespace {

// A word with its template paths spelled out in place of indices, so that one comparison covers
// everything. Thresholds compare exactly; minus infinity equals itself.
struct parsed_word {
    std::string word;
    double threshold;
    std::vector<std::string> paths;
    friend bool operator==(const parsed_word&, const parsed_word&) = default;
};

std::vector<parsed_word> words_of(const vocabulary& v) {
    std::vector<parsed_word> out;
    for (const vocabulary_word& w : v.words) {
        parsed_word p{w.word, w.threshold, {}};
        // A word holds indices into the vocabulary's template list, so a template shared by two
        // words comes out as the same path under both.
        for (const int t : w.templates) p.paths.push_back(v.templates[std::size_t(t)].path);
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(Vocabulary, Files) {
    struct Case {
        const char* name;
        std::string text;
        // Relative paths gain the "v/" of the file name given to the parser; "/t/s5.mfc" is
        // absolute and stays as written.
        std::vector<parsed_word> words;
    } cases[] = {
        {"comments, blank lines and CRLF",
         "# words of the demo\n\nLEFT 4800 a.mfc b.mfc   # two templates\r\n  \t\nRIGHT 3.5e3 c.mfc\n#last\n",
         {{"LEFT", 4800, {"v/a.mfc", "v/b.mfc"}}, {"RIGHT", 3500, {"v/c.mfc"}}}},
        {"one template, five templates, a shared one, an absolute path, no final line end",
         "GO -12.25 go.mfc\nSTOP 20000 s1.mfc s2.mfc s3.mfc go.mfc /t/s5.mfc",
         {{"GO", -12.25, {"v/go.mfc"}}, {"STOP", 20000, {"v/s1.mfc", "v/s2.mfc", "v/s3.mfc", "v/go.mfc", "/t/s5.mfc"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vocabulary v = parse_vocabulary(c.text, "v/words.txt");
        EXPECT_EQ(words_of(v), c.words);
    }
    // A template listed by two words is read once.
    EXPECT_EQ(parse_vocabulary(cases[1].text, "v/words.txt").templates.size(), 5u);
    // A file in the working directory: paths as written.
    EXPECT_EQ(parse_vocabulary("A 1 x.mfc\n", "words.txt").templates[0].path, "x.mfc");
    // The leading "./" is dropped too: the path is "x.mfc", not "./x.mfc".
    EXPECT_EQ(parse_vocabulary("A 1 x.mfc\n", "./words.txt").templates[0].path, "x.mfc");
}

TEST(Vocabulary, WordsWithoutThresholdsServeASweepOnly) {
    // A second field that reads as no number is a template: "48OO" too.
    vocabulary v = parse_vocabulary("GO 1_go.wav 2_go.wav\nSTOP 12 s.wav\nWAIT 48OO\n", "v/words.txt");
    // "1_go.wav" starts with a digit but is no number as a whole, so it counts as a template. A
    // word without a threshold gets minus infinity.
    EXPECT_EQ(words_of(v), (std::vector<parsed_word>{{"GO", -std::numeric_limits<double>::infinity(),
                                                      {"v/1_go.wav", "v/2_go.wav"}},
                                                     {"STOP", 12, {"v/s.wav"}},
                                                     {"WAIT", -std::numeric_limits<double>::infinity(), {"v/48OO"}}}));
    EXPECT_FALSE(v.words[0].threshold_given);
    EXPECT_TRUE(v.words[1].threshold_given);
    try {
        // GO and WAIT both lack a threshold; the error names the first, with the line it was read
        // from.
        require_thresholds(v);
        ADD_FAILURE() << "GO has no threshold";
    } catch (const vocabulary_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "v/words.txt:1: GO has no threshold; give one after the word or with --threshold GO=VALUE "
                  "(--sweep finds one)");
    }
    set_threshold(v, "GO=7");
    set_threshold(v, "WAIT=8");
    // STOP had its threshold from the text, so the two settings complete the set. If setting a
    // value did not also count as giving one, this call would throw and fail the test.
    require_thresholds(v);
    EXPECT_EQ(v.words[0].threshold, 7.0);
}

TEST(Vocabulary, LinesThatBreakTheFormatNameFileAndLine) {
    struct Case { std::string text, message; } cases[] = {
        {"LEFT 1 a.mfc\n\nLEFT 2 b.mfc\n", "v.txt:3: LEFT is listed twice (first on line 1)"},
        {"# only a word\nLEFT 4800\n", "v.txt:2: LEFT has no template; a line is WORD [THRESHOLD] TEMPLATE..."},
        {"LEFT\n", "v.txt:1: LEFT has no template; a line is WORD [THRESHOLD] TEMPLATE..."},
        {"LEFT nan a.mfc\n", "v.txt:1: the threshold of LEFT is not a number: 'nan'"},
        {"LEFT -Inf a.mfc\n", "v.txt:1: the threshold of LEFT is not a number: '-Inf'"},
        {"LEFT 1e400 a.mfc\n", "v.txt:1: the threshold of LEFT is not a number: '1e400'"},
        {"LEFT a.mfc 4800\n",
         "v.txt:1: a number among the templates of LEFT: '4800'; a line is WORD [THRESHOLD] TEMPLATE..."},
        {". 1 a.mfc\n", "v.txt:1: '.' cannot be a word: it ends a list in a label file"},
        {"# nothing\n\n", "v.txt: no words; a line is WORD [THRESHOLD] TEMPLATE..."},
    };
    for (const Case& c : cases) {
        try {
            parse_vocabulary(c.text, "v.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const vocabulary_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Vocabulary, ThresholdSettings) {
    vocabulary v = default_vocabulary("t");
    set_threshold(v, "RIGHT=12.5");
    // A later setting for the same word replaces the earlier one, and LEFT keeps its default.
    set_threshold(v, "RIGHT=1e4");
    EXPECT_EQ(v.words[1].threshold, 10000.0);
    EXPECT_EQ(v.words[0].threshold, 4800.0);
    EXPECT_EQ(v.templates[5].path, "t/straight_real2.mfc");
    // Words match by exact case, and a value must be a finite number to its last character, which
    // rules out "4k" and "-1e999".
    struct Case { const char* setting; const char* message; } cases[] = {
        {"UP=3", "--threshold: no word 'UP' in the vocabulary (LEFT, RIGHT, STRAIGHT)"},
        {"left=3", "--threshold: no word 'left' in the vocabulary (LEFT, RIGHT, STRAIGHT)"},
        {"LEFT", "--threshold needs WORD=VALUE, not 'LEFT'"},
        {"LEFT=", "--threshold LEFT: '' is not a number"},
        {"LEFT=4k", "--threshold LEFT: '4k' is not a number"},
        {"LEFT=-1e999", "--threshold LEFT: '-1e999' is not a number"},
    };
    for (const Case& c : cases) {
        try {
            set_threshold(v, c.setting);
            ADD_FAILURE() << "accepted: " << c.setting;
        } catch (const base::usage_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Vocabulary, PrintedLinesReadBackToTheSameWordsFromTheWorkingDirectory) {
    // Templates as typed from the working directory, absolute ones as they are.
    const vocabulary v = parse_vocabulary("GO 1 go.mfc\nSTOP 2 a.mfc go.mfc /t/b.mfc\n", "v/words.txt");
    // Sixteen significant digits: printing with fewer, such as 4123.46, would fail the exact
    // comparison after reading back.
    const double threshold = 4123.456789012345;
    const std::string line = vocabulary_line(v, v.words[1], threshold);
    EXPECT_EQ(line, "STOP 4123.456789012345 v/a.mfc v/go.mfc /t/b.mfc");
    // A name without a directory adds no prefix; read back as "v/tuned.txt", the first path would
    // become "v/v/a.mfc".
    const vocabulary back = parse_vocabulary(line, "tuned.txt");
    EXPECT_EQ(back.words[0].threshold, threshold);
    EXPECT_EQ(words_of(back)[0].paths, (std::vector<std::string>{"v/a.mfc", "v/go.mfc", "/t/b.mfc"}));
}

}  // namespace spotter
