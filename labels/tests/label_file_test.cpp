/*
 * Checks the line-by-line reader of label files, the number helpers and the functions that write
 * the label form. The reader is driven through one helper that walks every list to its end and
 * flattens what it gets into strings, so accepted inputs are compared as lists of strings and
 * refused ones by the text of the exception. The order of calls is next_list, then next_line until
 * it returns false, then next_list again. The writers are tested by appending a complete small
 * file to one string.
 */
#include "labels/label_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace labels {
namespace {

// Each list as "pattern:" and its lines "start|end|label|extra".
std::vector<std::string> lists_of(std::string_view text) {
    LabelReader reader(text, "in.mlf");
    std::vector<std::string> got;
    LabelLine line;
    while (reader.next_list()) {
        // A file without the header has no pattern and shows up as ":". An empty plain file still
        // counts as one list, while an MLF with nothing after its header has none.
        got.push_back(std::string(reader.pattern()) + ":");
        while (reader.next_line(line))
            got.push_back(std::string(line.start) + "|" + std::string(line.end) + "|" + std::string(line.label) +
                          "|" + std::string(line.extra));
        // Asking again after the end must not run on into the pattern line of the next list.
        EXPECT_FALSE(reader.next_line(line)) << "a finished list stays finished";
    }
    EXPECT_TRUE(reader.at_end());
    return got;
}

TEST(LabelReader, ReadsListsLineByLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lists;
    };
    // The part after the label is handed over as it stands: blanks inside it are kept and those at
    // the end of the line, the "\r" included, are removed. A "." ends a list when it is the first
    // word of a line; as the third field in "0 5 ." it is a label.
    const std::vector<Case> cases = {
        {"empty list", "#!MLF!#\n\"*/full.lab\"\n.", {"\"*/full.lab\":"}},
        {"MLF without lists", "#!MLF!#\n", {}},
        {"no terminator", "#!MLF!#\n\"*/a.rec\"\n0 5 a\n5 9 b", {"\"*/a.rec\":", "0|5|a|", "5|9|b|"}},
        {"scored HVite lines", "#!MLF!#\n\"*/a.rec\"\n0 2000000 silence -1520.3\n2000000 5000000 LEFT -2300.5\n.\n",
         {"\"*/a.rec\":", "0|2000000|silence|-1520.3", "2000000|5000000|LEFT|-2300.5"}},
        {"aux fields kept as they stand", "#!MLF!#\n\"*/a.rec\"\n0 5 a -1.5  sil\t-0.25 \r\n.",
         {"\"*/a.rec\":", "0|5|a|-1.5  sil\t-0.25"}},
        {"plain label file", "0 5 a\n5 9 b\n", {":", "0|5|a|", "5|9|b|"}},
        {"plain label file ended by a dot", "0 5 a\n.\n\n", {":", "0|5|a|"}},
        {"empty plain file", "", {":"}},
        {"several lists", "#!MLF!#\n\"*/a.lab\"\n0 5 a\n.\n\"*/b.lab\"\n.\n*/c.rec\n1 2 c\n.",
         {"\"*/a.lab\":", "0|5|a|", "\"*/b.lab\":", "*/c.rec:", "1|2|c|"}},
        {"CRLF, blank lines and indented lines",
         "#!MLF!#\r\n \"*/a.lab\" \r\n\r\n  0\t5  a\r\n\r\n5 9 b\r\n .\r\n\r\n\"*/b.lab\"\r\n.\r\n",
         {"\"*/a.lab\":", "0|5|a|", "5|9|b|", "\"*/b.lab\":"}},
        {"a dot elsewhere is a label", "#!MLF!#\n\"*/a.lab\"\n0 5 .\n.", {"\"*/a.lab\":", "0|5|.|"}},
        {"long header line", "#!MLF!#" + std::string(300, '-') + "\n\"*/x.lab\"\n0 1 a\n.", {"\"*/x.lab\":", "0|1|a|"}},
        {"byte-order mark", "\xEF\xBB\xBF#!MLF!#\n\"*/x.lab\"\n0 1 a\n.", {"\"*/x.lab\":", "0|1|a|"}},
        {"words of any length", "#!MLF!#\n\"*/x.lab\"\n" + std::string(300, '1') + " 2 " + std::string(5000, 'x'),
         {"\"*/x.lab\":", std::string(300, '1') + "|2|" + std::string(5000, 'x') + "|"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lists_of(c.text), c.lists) << c.what;
}

TEST(LabelReader, RefusesWhatIsNotALabelLineNamingFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string mlf = "#!MLF!#\n\"*/a.lab\"\n";
    // Unprintable bytes are shown as escapes, and a long line is cut before quoting. In the last
    // case "0 1.5", the tab and the \x7f are 7 characters and 73 of the 200 x's follow, so 80
    // characters of the line are shown and then "...".
    const std::vector<Case> cases = {
        {mlf + "0 5 a\n1 2\n.", "in.mlf: line 4: not a label line: fewer than three fields (start, end, label): '1 2'"},
        {mlf + "0 5 a\n7", "in.mlf: line 4: not a label line: fewer than three fields"},
        {"hello world\n", "in.mlf: line 1: not a label line: the start 'hello' is not a whole number: 'hello world'"},
        {std::string(3000, '\0'), "in.mlf: line 1: not a label line: the start '\\0\\0"},
        {mlf + "0.5 1 a\n", "line 3: not a label line: the start '0.5' is not a whole number: '0.5 1 a'"},
        {mlf + "-5 1 a\n", "the start '-5' is not a whole number"},
        {mlf + "0 1e7 a\n", "line 3: not a label line: the end '1e7' is not a whole number"},
        {mlf + "0 5 a\n. x\n", "line 4: text after the \".\" that ends a label list: '. x'"},
        {"#!MLF!#\n0 5 a\n.", "line 2: a label line where the pattern line of a label list should be: '0 5 a'"},
        {"#!MLF!#\n.\n", "line 2: a \".\" line where the pattern line of a label list should be"},
        {mlf + ".\n0 1 b\n.", "line 4: a label line where the pattern line"},
        {"#!MLF!#\n\"*/a.lab\" -> labs\n", "line 2: a pattern that refers to label files in a folder"},
        {"0 5 a\n.\n5 9 b\n", "line 3: text after the \".\" that ends the one list of a label file without the "
                               "#!MLF!# header: '5 9 b'"},
        {mlf + "0 1.5\t\x7f" + std::string(200, 'x') + "\n",
         "the end '1.5' is not a whole number: '0 1.5\\t\\x7f" + std::string(73, 'x') + "'..."},
    };
    for (const Case& c : cases) {
        try {
            lists_of(c.text);
            // Reached when nothing was thrown; the loop then goes on with the next case.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const format_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FormatTime, RoundsLikePrintf) {
    // Halves go to the even neighbour: 0.5 gives "0" and both 1.5 and 2.5 give "2". A small
    // negative value keeps its sign as "-0", and 1e22 is beyond 64-bit integers, so a conversion
    // through one would fail here.
    const std::vector<std::pair<double, std::string>> cases = {
        {4.6, "5"},           {4.4, "4"},           {0.5, "0"},
        {1.5, "2"},           {2.5, "2"},           {1.25 * 10000000.0, "12500000"},
        {0.9 * 10000000.0, "9000000"}, {0.0, "0"}, {-0.4, "-0"},
        {1e22, "10000000000000000000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_time(value), text) << value;
}

TEST(ParseNumber, AcceptsWholeDecimalWordsOnly) {
    const std::vector<std::pair<std::string, double>> good = {
        {"0", 0}, {"1.25", 1.25}, {"-3", -3}, {"+2.5e1", 25}, {".5", 0.5}};
    for (const auto& [word, value] : good) {
        // Starts at a value that no case expects, so a call that returned true without storing a
        // number would be noticed, even for "0".
        double parsed = -1;
        EXPECT_TRUE(parse_number(word, parsed)) << word;
        EXPECT_EQ(parsed, value) << word;
    }
    // The whole word has to be a number: "1.2x" is refused for what follows the digits, and "."
    // for having none.
    for (const std::string word : {"", ".", "1.2x", "\"IntervalTier\"", "abc"}) {
        double parsed = 0;
        EXPECT_FALSE(parse_number(word, parsed)) << word;
    }
}

// The three forms of append_label_line treat their fields differently. Times given as doubles are
// rounded, 4.6 to "5"; times given as text are copied, so "00100" keeps its zeros; and a LabelLine
// also writes its extra fields, with each run of blanks made a single one.
TEST(Writers, MakeTheLabelFileForm) {
    std::string out;
    append_header(out);
    append_label_line(out, 0.0, 4.6, "a");
    append_label_line(out, "00100", "200", "b");
    append_label_line(out, LabelLine{"1", "2", "c", "-3.5 \t sil  -0.5"});
    // Adds the "." without a newline, so the file ends on the dot.
    append_terminator(out);
    EXPECT_EQ(out, "#!MLF!#\n\"*/full.lab\"\n0 5 a\n00100 200 b\n1 2 c -3.5 sil -0.5\n.");
}

}  // namespace
}  // namespace labels
