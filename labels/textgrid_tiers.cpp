/*
 * Reads Praat's long and short TextGrid text forms into tiers of items with one parser. Tokens
 * cuts the text into words and classifies them by their first character; GridReader takes the
 * values in their fixed order and skips the label words between them, which is all that sets the
 * long form apart. The text is brought to UTF-8 first, and tokens are views into that copy, so it
 * must outlive the reader. GridReader keeps the current place in where_ so that format errors can
 * name the tier and the item as well as the line.
 */
#include "labels/textgrid_tiers.h"

#include <cmath>
#include <optional>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/word_scanner.h"
#include "labels/label_file.h"
#include "labels/text_encoding.h"

namespace labels {
namespace {

// Times leave the reader in 100 ns units: 1.5 seconds become 15000000.
constexpr double units_per_second = 10000000.0;
constexpr std::string_view chronological_title = "Praat chronological TextGrid text file";

// A Praat text file is a run of white-space-separated words; the first
// character of a word says what it is. Values are numbers (a digit or a sign
// first), texts (a quote) and flags ("<exists>"); every other word is a label,
// and a word that begins with '!' starts a comment up to the end of its line.
struct Token {
    // The last two are malformed texts. They travel as tokens so that the parser, which knows what
    // was expected, can word the error.
    enum Kind { end, label, number, flag, text, unclosed_text, glued_text };
    Kind kind = end;
    // The word; a text's characters between its quotes (quotes still
    // doubled); for glued_text the whole run of characters, quotes included.
    std::string_view raw;
    // The line on which the word starts, even if a text runs over several lines.
    int line = 0;
};

// A cursor made of a view, a position and a line number. Copying it is cheap, and reading from a
// copy leaves the original in place; peek and no_value_left rely on this.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // A comment is skipped up to its line feed but not past it, so the white-space loop counts
    // that line on the next round. At the end of the text every further call gives `end` again.
    Token next() {
        for (;;) {
            while (pos_ < text_.size() && base::is_space(text_[pos_])) line_ += text_[pos_++] == '\n';
            if (pos_ == text_.size()) return {Token::end, {}, line_};
            if (text_[pos_] != '!') break;
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        }
        // Saved before the word is read, because a quoted text may move line_ on.
        const std::size_t begin = pos_;
        const int line = line_;
        if (text_[pos_] == '"') return quoted(begin, line);
        while (pos_ < text_.size() && !base::is_space(text_[pos_])) ++pos_;
        const std::string_view word = text_.substr(begin, pos_ - begin);
        return {kind_of(word.front()), word, line};
    }
    Token peek() const {
        Tokens copy = *this;
        return copy.next();
    }

private:
    static Token::Kind kind_of(char first) {
        // The first character alone decides, so "-x" is a number here and is refused later by the
        // number parser, while ".5" is a label.
        if ((first >= '0' && first <= '9') || first == '-' || first == '+') return Token::number;
        return first == '<' ? Token::flag : Token::label;
    }

    // `begin` is at the opening quote. In "a""b" the scan passes over the doubled pair in the
    // middle and stops at the last quote, so raw is a""b.
    Token quoted(std::size_t begin, int line) {
        std::size_t i = begin + 1;
        for (;; ++i) {
            if (i >= text_.size()) {
                pos_ = text_.size();
                return {Token::unclosed_text, text_.substr(begin), line};
            }
            // Texts may hold line breaks, and later messages need the right line.
            line_ += text_[i] == '\n';
            if (text_[i] != '"') continue;
            if (i + 1 < text_.size() && text_[i + 1] == '"') {
                ++i;
                continue;
            }
            break;
        }
        pos_ = i + 1;
        // A closing quote must be followed by white space or the end of the text. For "a"b the
        // whole run is returned, so that the message can show it.
        if (pos_ < text_.size() && !base::is_space(text_[pos_])) {
            while (pos_ < text_.size() && !base::is_space(text_[pos_])) ++pos_;
            return {Token::glued_text, text_.substr(begin, pos_ - begin), line};
        }
        // Leaves out both quotes: for "ab" starting at 0, i is 3 and the length is 2.
        return {Token::text, text_.substr(begin + 1, i - begin - 1), line};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Expects each quote to be doubled, as in the raw text from Tokens::quoted, so a""b gives a"b.
std::string single_quotes(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out.push_back(raw[i]);
        if (raw[i] == '"') ++i;  // the second of a doubled quote
    }
    return out;
}

// Built by appending: "'" + std::string trips a false -Wrestrict of GCC 12.
std::string enclosed(char mark, std::string_view text, std::string_view after = {}) {
    std::string out(1, mark);
    out.append(text);
    out.push_back(mark);
    out.append(after);
    return out;
}

// Shows at most 60 bytes of the text, with "..." where more was cut off.
std::string quoted_for_message(std::string_view text) {
    constexpr std::size_t length = 60;
    return enclosed('\'', base::printable(text.substr(0, length)), text.size() > length ? "..." : "");
}

std::string described(const Token& t) {
    switch (t.kind) {
    case Token::number:
        return "the number " + quoted_for_message(t.raw);
    case Token::flag:
        return "the flag " + quoted_for_message(t.raw);
    case Token::text:
        // The cut at 60 may split a doubled quote; single_quotes then still gives one quote for
        // the half that is left.
        return "the text " + enclosed('"', base::printable(single_quotes(t.raw.substr(0, 60))));
    default:
        return quoted_for_message(t.raw);
    }
}

// Reads a TextGrid as Praat's text reader does, in the long form and the
// short one alike: the values in their order, the labels between them
// ("xmin =", "intervals [1]:") passed over unread. A label word right after
// "=" stands where the long form holds a value, so it is refused as that value.
class GridReader {
public:
    // Keeps a view of `text` and a reference to `name`, so both must live as long as the reader.
    GridReader(std::string_view text, const std::string& name) : tokens_(text), text_(text), name_(name) {}

    // The values come in a fixed order: header, grid xmin and xmax, the <exists> flag, the tier
    // count, then the tiers. The grid's times are checked as numbers but not kept or compared with
    // the tiers.
    std::vector<TextGridTier> read() {
        check_header();
        time("xmin");
        time("xmax");
        const Token flag = value(Token::flag, "the tiers flag <exists>");
        // An absent tier list ends the reading at once, with no tiers.
        if (flag.raw == "<absent>") return {};
        if (flag.raw != "<exists>") fail(flag.line, "found " + described(flag) + " where <exists> should be");
        const long long count = number_of("tiers");
        std::vector<TextGridTier> tiers;
        // The announced count is not used to reserve memory. A count larger than the file's
        // content ends at the first tier that has no value left.
        for (long long t = 1; t <= count; ++t) {
            // Running out of tiers concerns the whole file, so the place must not still name the
            // tier before.
            where_.clear();
            if (no_value_left())
                fail(tokens_.peek().line, "the file ends after " + std::to_string(t - 1) + " of the " +
                                              std::to_string(count) + " tiers it announces");
            // The number serves until read_tier knows the tier's name.
            where_ = "tier " + std::to_string(t);
            tiers.push_back(read_tier());
        }
        where_.clear();
        // Even a lone label word is refused here; only white space and comments may follow the
        // last tier.
        if (const Token rest = tokens_.next(); rest.kind != Token::end)
            fail(rest.line, "text follows the last of the " + std::to_string(count) +
                                " tiers that the file announces: " + quoted_for_message(rest.raw));
        return tiers;
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        // An empty where_ means the error belongs to the file as a whole and is placed by its line
        // alone.
        const std::string at = where_.empty() ? "line " + std::to_string(line)
                                              : where_ + " (line " + std::to_string(line) + ")";
        throw format_error(name_ + ": " + at + ": " + what);
    }

    // The next value, which must be of the kind `wanted`; `what` names it.
    Token value(Token::Kind wanted, const std::string& what) {
        for (bool after_equals = false;;) {
            const int line_before = last_line_;
            const Token t = tokens_.next();
            last_line_ = t.line;
            if (t.kind == Token::end) fail(t.line, "the file ends where " + what + " should be");
            if (t.kind == Token::label) {
                // In "xmin = abc" the word abc stands where the number belongs and is refused. If
                // the word after "=" is on a later line, the value was left empty and the word is
                // passed over as the next label.
                if (after_equals && t.line == line_before) not_a_value(t, wanted, what);
                after_equals = t.raw == "=";
                continue;
            }
            const bool is_text = t.kind == Token::text || t.kind == Token::unclosed_text || t.kind == Token::glued_text;
            // A malformed text is handed back where a text is wanted, so that text_of can say what
            // is wrong with it.
            if (t.kind == wanted || (wanted == Token::text && is_text)) return t;
            fail(t.line, "found " + described(t) + " where " + what + " should be");
        }
    }

    [[noreturn]] void not_a_value(const Token& t, Token::Kind wanted, const std::string& what) const {
        if (wanted == Token::text) fail(t.line, what + " is not quoted: " + base::printable(t.raw));
        if (wanted == Token::number) fail(t.line, what + " is not a number: " + base::printable(t.raw));
        fail(t.line, "found " + quoted_for_message(t.raw) + " where " + what + " should be");
    }

    // Whether only labels are left before the end of the file.
    bool no_value_left() const {
        // Works on a copy, so the reader's own place does not move. The scan stops at the first
        // value, which in a well-formed file is a few words away.
        Tokens copy = tokens_;
        for (Token t = copy.next();; t = copy.next()) {
            if (t.kind == Token::end) return true;
            if (t.kind != Token::label) return false;
        }
    }

    double time(std::string_view key) {
        const Token t = value(Token::number, std::string(key));
        const std::optional<double> seconds = base::parse_double(t.raw);
        if (!seconds) fail(t.line, std::string(key) + " is not a number: " + base::printable(t.raw));
        const double units = *seconds * units_per_second;
        // Tested after scaling: 1e305 is a valid double, but times ten million it overflows to
        // infinity.
        if (!std::isfinite(units)) fail(t.line, std::string(key) + " is out of range: " + std::string(t.raw));
        return units;
    }

    long long number_of(const std::string& what) {
        const std::string key = "the number of " + what;
        const Token t = value(Token::number, key);
        const auto n = base::parse_integer(t.raw);
        // Zero is allowed and gives a grid without tiers or a tier without items.
        if (!n || *n < 0) fail(t.line, key + " is not a whole number: " + base::printable(t.raw));
        return *n;
    }

    // A quoted text; `what` names it in messages.
    std::string text(const std::string& what) {
        const Token t = value(Token::text, what);
        return text_of(t, what);
    }

    // Apart from text() because callers that record the line of a text need the token as well.
    std::string text_of(const Token& t, const std::string& what) const {
        if (t.kind == Token::unclosed_text) fail(t.line, what + " has no closing quote");
        if (t.kind == Token::glued_text)
            fail(t.line, "characters follow the closing quote of " + what + ": " + quoted_for_message(t.raw));
        return single_quotes(t.raw);
    }

    // Reads class, name, xmin, xmax, item count and items, in that order. The tier's own times are
    // checked as numbers and then dropped, so a span that disagrees with the items is not noticed.
    TextGridTier read_tier() {
        TextGridTier tier;
        const Token cls = value(Token::text, "the tier's class");
        tier.line = cls.line;
        const std::string class_name = text_of(cls, "the tier's class");
        if (class_name != "IntervalTier" && class_name != "TextTier")
            fail(cls.line, "the tier's class is \"" + base::printable(class_name) +
                               "\"; a TextGrid holds \"IntervalTier\" and \"TextTier\" tiers");
        tier.is_interval = class_name == "IntervalTier";
        tier.name = text("the tier's name");
        // From here on messages give the tier by name instead of by number.
        where_ = "tier " + enclosed('"', base::printable(tier.name));
        time("xmin");
        time("xmax");
        const char* items = tier.is_interval ? "intervals" : "points";
        const long long count = number_of(items);
        // Each item appends its own name to where_, so the tier's part is kept to start afresh
        // from.
        const std::string tier_where = where_;
        for (long long i = 1; i <= count; ++i) {
            // Drops the previous item's name, since a file that ends early is reported against the
            // tier.
            where_ = tier_where;
            if (no_value_left())
                fail(tokens_.peek().line, "the file ends after " + std::to_string(i - 1) + " of the " +
                                              std::to_string(count) + " " + items + " that the tier announces");
            // Set before the item is read, so that a bad time or text within it is reported with
            // its number. item_name counts from 0 and adds the 1 back.
            where_ = tier_where + ", " + item_name(tier, static_cast<std::size_t>(i - 1));
            tier.items.push_back(tier.is_interval ? interval() : point());
        }
        return tier;
    }

    TextGridItem interval() {
        TextGridItem item;
        item.xmin = time("xmin");
        item.xmax = time("xmax");
        const Token t = value(Token::text, "the text");
        // The line of the text, not of xmin, is recorded; tier_segments names it when it refuses a
        // label.
        item.line = t.line;
        item.text = text_of(t, "the text");
        return item;
    }

    TextGridItem point() {
        TextGridItem item;
        // A point has one time, stored as both ends, so its length is zero.
        item.xmin = item.xmax = time("number");
        const Token t = value(Token::text, "the mark");
        item.line = t.line;
        item.text = text_of(t, "the mark");
        return item;
    }

    // The first words of every Praat text file of a TextGrid; older short
    // files give the class alone: File type = "ooTextFile short" "TextGrid".
    void check_header() {
        // Both helpers use up a token whether or not it matches, so the && chains below read the
        // header strictly in order and stop at the first difference.
        auto word = [&](std::string_view w) {
            const Token t = tokens_.next();
            return t.kind == Token::label && t.raw == w;
        };
        auto text = [&](std::string_view w) {
            const Token t = tokens_.next();
            return t.kind == Token::text && t.raw == w;
        };
        // Looks ahead without moving, so the ordinary header check can still start at the first
        // word.
        if (tokens_.peek().kind == Token::text && tokens_.peek().raw == chronological_title)
            throw format_error(name_ + ": a TextGrid in Praat's chronological form, which is not read: save it "
                                       "as a text file in Praat");
        if (word("File") && word("type") && word("=")) {
            const Token type = tokens_.next();
            // After "ooTextFile short" a quoted text can only be the bare class name; a label word
            // there means the Object class line follows, which the second branch reads.
            if (type.kind == Token::text && type.raw == "ooTextFile short" && tokens_.peek().kind == Token::text) {
                if (text("TextGrid")) return;
            } else if (type.kind == Token::text && (type.raw == "ooTextFile" || type.raw == "ooTextFile short") &&
                       word("Object") && word("class") && word("=") && text("TextGrid")) {
                return;
            }
        }
        std::string what = name_ + ": not a Praat TextGrid text file: it does not begin with the lines "
                                   "File type = \"ooTextFile\" and Object class = \"TextGrid\"";
        if (text_.empty()) throw format_error(what + "; the file is empty");
        // Without a line feed, find gives npos, and the minimum then takes the whole text.
        const std::string_view first = text_.substr(0, std::min(text_.find('\n'), text_.size()));
        throw format_error(what + "; its first line is " + quoted_for_message(first));
    }

    Tokens tokens_;
    std::string_view text_;
    const std::string& name_;
    // The tier and item being read, for messages; empty while the file as a whole is concerned.
    std::string where_;
    // Line of the last token taken by value(), which tells a word on the same line as "=" from one
    // on a later line.
    int last_line_ = 0;
};

}  // namespace

std::vector<TextGridTier> read_textgrid_tiers(std::string_view bytes, const std::string& name) {
    // Held in a local because the reader only views it; line numbers in messages count the lines
    // of this converted text.
    const std::string text = to_utf8(bytes, name);
    return GridReader(text, name).read();
}

// A quick guess from the first bytes, which does not promise that the file parses. UTF-16 text
// counts as a TextGrid whatever it says; for 8-bit text one of the two titles must stand within
// the first 200 bytes.
bool looks_like_textgrid(std::string_view bytes) noexcept {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;  // UTF-16: Praat's choice
    if (utf16_without_mark(bytes)) return true;
    const std::string_view start = bytes.substr(0, 200);
    return start.find("ooTextFile") != std::string_view::npos ||
           start.find(chronological_title) != std::string_view::npos;
}

// `index` counts from 0, the name from 1 as in the file: index 0 of an interval tier is "interval
// 1".
std::string item_name(const TextGridTier& tier, std::size_t index) {
    return (tier.is_interval ? "interval " : "point ") + std::to_string(index + 1);
}

// Gives, for example, "words" (interval), "tones" (point). An empty list reads "none", so that a
// message ending in "its tiers: " stays complete.
std::string tier_list(const std::vector<TextGridTier>& tiers) {
    std::string out;
    for (const TextGridTier& tier : tiers) {
        if (!out.empty()) out += ", ";
        out += enclosed('"', base::printable(tier.name), tier.is_interval ? " (interval)" : " (point)");
    }
    return out.empty() ? "none" : out;
}

}  // namespace labels
