/*
 * Builds the vocabulary the spotter matches against, either from fixed defaults or from the text
 * of a vocabulary file. Parsing goes line by line into one growing vocabulary, where words refer
 * to their templates by index, so a template shared by several words is stored once. The first bad
 * line ends parsing with an exception, and no partial vocabulary is returned. A word may come out
 * without a threshold; set_threshold can supply it afterwards, and require_thresholds refuses
 * words that still lack one.
 */
#include "spotter/vocabulary.h"

#include "base/command_line.h"
#include "base/input_file.h"
#include "base/numbers.h"
#include "base/word_scanner.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <filesystem>

namespace spotter {
namespace {

namespace fs = std::filesystem;

struct default_word {
    const char* word;
    float threshold;
};
constexpr default_word default_words[] = {{"LEFT", 4800.0f}, {"RIGHT", 3800.0f}, {"STRAIGHT", 5400.0f}};

// Returns the index of the template with this path, adding it if it is new. Paths are compared as
// text, and the name from the first mention is kept. Entries are only appended, so indexes already
// stored in words stay valid.
int add_template(vocabulary& vocab, const std::string& name, const std::string& path) {
    for (std::size_t i = 0; i < vocab.templates.size(); ++i)
        if (vocab.templates[i].path == path) return int(i);
    vocab.templates.push_back({name, path});
    return int(vocab.templates.size()) - 1;
}

// A number that overflows a double is refused like any other non-number:
// a threshold must print and read back as the same value.
std::optional<double> finite_number(std::string_view text) {
    const auto value = base::parse_double(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Whether a field is written as a number, finite or not: a threshold in the
// second place, never a template name.
bool meant_as_number(std::string_view field) {
    if (base::parse_double(field)) return true;
    // Reached when parse_double gives no value. One sign is dropped and case ignored, so "-Inf"
    // counts as a number here and is then refused by threshold() instead of being taken for a
    // template name.
    std::string word(field.substr(field.starts_with('+') || field.starts_with('-') ? 1 : 0));
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    return word == "inf" || word == "infinity" || word == "nan";
}

std::string without_comment(std::string_view line) {
    // Without a '#', find gives npos and min turns that into the whole line.
    return std::string(line.substr(0, std::min(line.find('#'), line.size())));
}

// Keeps references to the vocabulary and the file name, so both must outlive the parser.
class line_parser {
public:
    line_parser(vocabulary& vocab, const std::string& file) : vocab_(vocab), file_(file) {
        // "./words.txt" lists its templates as "words.txt" would.
        const fs::path folder = fs::path(file).parent_path();
        folder_ = folder == "." ? fs::path() : folder;
    }

    void parse(std::string_view line, int number) {
        // Set before anything can fail, since fail() puts it in the message.
        line_ = number;
        const std::string text = without_comment(line);
        base::WordScanner words(text);
        const std::string_view word = words.next_word();
        if (word.empty()) return;
        check_new_word(word);
        vocabulary_word w;
        w.word = std::string(word);
        w.line = number;
        std::string_view field = words.next_word();
        if (field.empty()) fail(w.word + " has no template; a line is WORD [THRESHOLD] TEMPLATE...");
        if (meant_as_number(field)) {
            w.threshold = threshold(word, field);
            field = words.next_word();
        } else {
            // The value and the flag go together: require_thresholds looks only at the flag, which
            // is true by default.
            w.threshold = -std::numeric_limits<double>::infinity();
            w.threshold_given = false;
        }
        for (; !field.empty(); field = words.next_word()) {
            if (meant_as_number(field))
                fail("a number among the templates of " + w.word + ": '" + base::printable(field) +
                     "'; a line is WORD [THRESHOLD] TEMPLATE...");
            // A template listed twice on a line puts the same index in twice, so it counts twice
            // in the word's sum.
            w.templates.push_back(add_template(vocab_, std::string(field), template_path(field)));
        }
        // Catches a line such as "LEFT 4800", where the threshold took the only field.
        if (w.templates.empty()) fail(w.word + " has no template; a line is WORD [THRESHOLD] TEMPLATE...");
        vocab_.words.push_back(std::move(w));
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw vocabulary_error(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    // Compares with the words of earlier lines, case included, so "Left" and "LEFT" are two words.
    void check_new_word(std::string_view word) const {
        for (const vocabulary_word& w : vocab_.words)
            if (w.word == word)
                fail(base::printable(word) + " is listed twice (first on line " + std::to_string(w.line) + ")");
        // A word becomes a label in label files, where "." ends the list.
        if (word == ".") fail("'.' cannot be a word: it ends a list in a label file");
        if (word.find('"') != std::string_view::npos || word.find('=') != std::string_view::npos)
            fail("the word " + base::printable(word) + " holds '\"' or '=', which labels and --threshold cannot carry");
    }

    // Templates are read from the file's folder; the path keeps them as
    // typed from the working directory.
    std::string template_path(std::string_view name) const {
        const fs::path path(name);
        // With "data/words.txt", "a.mfc" becomes "data/a.mfc" and "../a.mfc" becomes
        // "data/../a.mfc"; nothing is normalised.
        return (path.is_absolute() || folder_.empty() ? path : folder_ / path).string();
    }

    double threshold(std::string_view word, std::string_view text) const {
        const auto value = finite_number(text);
        if (!value) fail("the threshold of " + std::string(word) + " is not a number: '" + base::printable(text) + "'");
        return *value;
    }

    vocabulary& vocab_;
    const std::string& file_;
    fs::path folder_;
    int line_ = 0;
};

}  // namespace

std::vector<std::string> template_paths(const std::string& dir) {
    std::vector<std::string> paths;
    for (const char* name : template_files)
        paths.push_back(dir.empty() ? std::string(name) : (std::filesystem::path(dir) / name).string());
    return paths;
}

vocabulary default_vocabulary(const std::string& template_dir) {
    vocabulary vocab;
    const std::vector<std::string> paths = template_paths(template_dir);
    for (std::size_t k = 0; k < template_files.size(); ++k) vocab.templates.push_back({template_files[k], paths[k]});
    // Word c owns templates 2c and 2c + 1: RIGHT, with c = 1, gets 2 and 3, the two right_real
    // files. This ties the order of default_words to that of template_files.
    for (std::size_t c = 0; c < std::size(default_words); ++c)
        vocab.words.push_back({default_words[c].word, double(default_words[c].threshold), {int(2 * c), int(2 * c + 1)}, 0});
    return vocab;
}

vocabulary parse_vocabulary(std::string_view text, const std::string& file) {
    vocabulary vocab;
    vocab.file = file;
    line_parser parser(vocab, file);
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // The last line may lack its newline: end is then the text's size. A final newline adds no
        // extra line, as pos then equals the size and the loop ends.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        parser.parse(text.substr(pos, end - pos), ++number);
        pos = end + 1;
    }
    if (vocab.words.empty()) throw vocabulary_error(file + ": no words; a line is WORD [THRESHOLD] TEMPLATE...");
    return vocab;
}

vocabulary read_vocabulary_file(const std::string& file) {
    return parse_vocabulary(base::read_whole_file(file), file);
}

// Call this after the --threshold settings are applied, as they can fill the gap. The first such
// word in file order is reported.
void require_thresholds(const vocabulary& vocab) {
    for (const vocabulary_word& w : vocab.words)
        if (!w.threshold_given)
            throw vocabulary_error(vocab.file + ":" + std::to_string(w.line) + ": " + w.word +
                                   " has no threshold; give one after the word or with --threshold " + w.word +
                                   "=VALUE (--sweep finds one)");
}

void set_threshold(vocabulary& vocab, std::string_view setting) {
    // Splits at the last '=', so "A=B=5" is reported as an unknown word "A=B", not as a bad
    // number.
    const std::size_t eq = setting.rfind('=');
    if (eq == std::string_view::npos)
        throw base::usage_error("--threshold needs WORD=VALUE, not '" + base::printable(setting) + "'");
    const std::string_view word = setting.substr(0, eq);
    const auto value = finite_number(setting.substr(eq + 1));
    if (!value)
        throw base::usage_error("--threshold " + base::printable(word) + ": '" +
                                base::printable(setting.substr(eq + 1)) + "' is not a number");
    for (vocabulary_word& w : vocab.words)
        if (w.word == word) {
            w.threshold = *value;
            w.threshold_given = true;
            // Stopping at the first match is enough, as parsing refuses duplicate words.
            return;
        }
    std::string known;
    for (const vocabulary_word& w : vocab.words) known += (known.empty() ? "" : ", ") + w.word;
    throw base::usage_error("--threshold: no word '" + base::printable(word) + "' in the vocabulary (" + known + ")");
}

// The result is in word order, while template_frames is indexed by template and needs an entry for
// each index used. A word with templates {0, 2} and frames {40, 70, 55} gets 55.
std::vector<int> longest_template_per_word(const vocabulary& vocab, const std::vector<int>& template_frames) {
    std::vector<int> longest;
    for (const vocabulary_word& w : vocab.words) {
        int most = 0;
        for (const int t : w.templates) most = std::max(most, template_frames[std::size_t(t)]);
        longest.push_back(most);
    }
    return longest;
}

std::string shortest_double(double value) {
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back exactly. That is at
    // most 24 characters for a double, so 32 suffice; no terminating null is written, hence the
    // end taken from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The threshold is a parameter, so a value can be printed without storing it in the word. The
// word's indexes must refer to this vocabulary's templates.
std::string vocabulary_line(const vocabulary& vocab, const vocabulary_word& word, double threshold) {
    std::string line = word.word + ' ' + shortest_double(threshold);
    for (const int t : word.templates) line += ' ' + vocab.templates[std::size_t(t)].path;
    return line;
}

}  // namespace spotter
