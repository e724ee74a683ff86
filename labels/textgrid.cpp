#include "labels/textgrid.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "base/input_file.h"
#include "base/messages.h"
#include "labels/label_file.h"
#include "labels/text_encoding.h"

namespace labels {
namespace {

constexpr int header_lines = 14;
constexpr double units_per_second = 10000000.0;

// Words of the text, with the number of the line reached; the line is
// counted only when a message needs it, so reading stays a plain scan.
class Words {
public:
    explicit Words(std::string_view text) : text_(text), scanner_(text) {}

    std::string_view next() { return scanner_.next_word(); }
    void skip_line() { scanner_.skip_line(); }
    int line() const {
        return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + scanner_.position(), '\n'));
    }
    // Offset of `word`, a view into the text, from the start of the text.
    std::size_t offset_of(std::string_view word) const {
        return static_cast<std::size_t>(word.data() - text_.data());
    }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
    WordScanner scanner_;
};

class IntervalReader {
public:
    IntervalReader(Words& words, const std::string& name) : words_(words), name_(name) {}

    // Reads interval number `number` after its first head word.
    Segment read(std::size_t number, std::string_view head) {
        number_ = number;
        if (head.starts_with("item"))
            fail("a second tier follows the first; only files with one interval tier are read");
        word("the interval's head line");
        Segment segment;
        segment.start = seconds("xmin") * units_per_second;
        segment.end = seconds("xmax") * units_per_second;
        segment.label = label();
        return segment;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(name_ + ": interval " + std::to_string(number_) + " (line " +
                                 std::to_string(words_.line()) + "): " + what);
    }

    std::string_view word(const char* what) {
        const std::string_view w = words_.next();
        if (w.empty()) fail(std::string("the file ends where ") + what + " should be");
        return w;
    }

    double seconds(const char* key) {
        word(key);
        word(key);
        const std::string_view number = word(key);
        double value = 0;
        if (!parse_number(number, value))
            fail(std::string(key) + " is not a number: " + std::string(number));
        return value;
    }

    std::string label() {
        word("the text");
        word("the text");
        const std::string_view text = word("the text");
        if (text.front() == '"') check_quoted(text);
        else if (text.size() < 2) fail("the text is not quoted: " + std::string(text));
        if (text.size() == 2) return "garbage";
        return std::string(text.substr(1, text.size() - 2));
    }

    // A Praat string runs to the first quote that is not doubled; it must end
    // exactly where the word ends, or the text held white space.
    void check_quoted(std::string_view text) {
        const std::string_view all = words_.text();
        std::size_t i = words_.offset_of(text) + 1;
        while (i < all.size()) {
            if (all[i] == '"') {
                if (i + 1 < all.size() && all[i + 1] == '"') {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        if (i >= all.size()) fail("the text has no closing quote");
        const std::size_t word_end = words_.offset_of(text) + text.size();
        const std::string_view whole = all.substr(words_.offset_of(text), i + 1 - words_.offset_of(text));
        if (i + 1 > word_end)
            fail("the text " + std::string(whole) +
                 " holds white space, which cannot stand in a one-word label");
        if (i + 1 < word_end) fail("characters follow the closing quote of the text: " + std::string(text));
    }

    Words& words_;
    const std::string& name_;
    std::size_t number_ = 0;
};

// The first two lines of every Praat text file of a TextGrid, compared word
// by word so that the spacing does not matter.
void check_praat_header(std::string_view text, const std::string& name) {
    const std::size_t first_end = std::min(text.find('\n'), text.size());
    const std::string_view first = text.substr(0, first_end);
    auto words_are = [](std::string_view line, std::initializer_list<std::string_view> expected) {
        WordScanner words(line);
        for (const std::string_view word : expected)
            if (words.next_word() != word) return false;
        return words.at_end();
    };
    const std::string_view rest = text.substr(std::min(first_end + 1, text.size()));
    const std::string_view second = rest.substr(0, std::min(rest.find('\n'), rest.size()));
    if (words_are(first, {"File", "type", "=", "\"ooTextFile\""}) &&
        words_are(second, {"Object", "class", "=", "\"TextGrid\""}))
        return;
    std::string what = name + ": not a Praat TextGrid text file: it does not begin with the lines "
                              "File type = \"ooTextFile\" and Object class = \"TextGrid\"";
    if (text.empty()) throw std::runtime_error(what + "; the file is empty");
    constexpr std::size_t quoted_length = 60;
    const std::string_view quoted = first.substr(0, quoted_length);
    throw std::runtime_error(what + "; its first line is '" + base::printable(quoted) +
                             (first.size() > quoted_length ? "'..." : "'"));
}

std::string seconds_text(double seconds) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, result.ptr);
}

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::vector<Segment> read_textgrid(std::string_view bytes, const std::string& name) {
    const std::string text = to_utf8(bytes, name);
    check_praat_header(text, name);
    Words words(text);
    for (int i = 0; i < header_lines; ++i) words.skip_line();

    std::vector<Segment> segments;
    IntervalReader reader(words, name);
    for (;;) {
        const std::string_view head = words.next();
        if (head.empty()) break;
        segments.push_back(reader.read(segments.size() + 1, head));
    }
    return segments;
}

std::vector<Segment> read_textgrid_file(const std::filesystem::path& path) {
    return read_textgrid(base::read_whole_file(path), path.string());
}

std::string textgrid_text(std::string_view tier_name, const std::vector<TextGridInterval>& intervals) {
    const std::string xmin = seconds_text(intervals.empty() ? 0.0 : intervals.front().xmin);
    const std::string xmax = seconds_text(intervals.empty() ? 0.0 : intervals.back().xmax);
    std::string out = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = " + xmin +
                      " \nxmax = " + xmax + " \ntiers? <exists> \nsize = 1 \nitem []: \n    item [1]:\n"
                      "        class = \"IntervalTier\" \n        name = " + quoted_text(tier_name) +
                      " \n        xmin = " + xmin + " \n        xmax = " + xmax +
                      " \n        intervals: size = " + std::to_string(intervals.size()) + " \n";
    for (std::size_t i = 0; i < intervals.size(); ++i)
        out += "        intervals [" + std::to_string(i + 1) + "]:\n            xmin = " +
               seconds_text(intervals[i].xmin) + " \n            xmax = " + seconds_text(intervals[i].xmax) +
               " \n            text = " + quoted_text(intervals[i].text) + " \n";
    return out;
}

}  // namespace labels
