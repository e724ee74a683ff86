#include "labels/textgrid_tiers.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/word_scanner.h"
#include "labels/label_file.h"
#include "labels/text_encoding.h"

namespace labels {
namespace {

constexpr double units_per_second = 10000000.0;

struct Token {
    enum Kind { end, word, text, unclosed_text, glued_text };
    Kind kind = end;
    // A word; a text's characters between its quotes (quotes still doubled);
    // for glued_text the whole run of characters, quotes included.
    std::string_view raw;
    int line = 0;
};

// Words and quoted texts of the whole file, with the line each begins on.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    Token next() {
        while (pos_ < text_.size() && base::is_space(text_[pos_])) line_ += text_[pos_++] == '\n';
        if (pos_ == text_.size()) return {Token::end, {}, line_};
        const std::size_t begin = pos_;
        const int line = line_;
        if (text_[pos_] == '"') return quoted(begin, line);
        while (pos_ < text_.size() && !base::is_space(text_[pos_])) ++pos_;
        return {Token::word, text_.substr(begin, pos_ - begin), line};
    }
    Token peek() const {
        Tokens copy = *this;
        return copy.next();
    }

private:
    Token quoted(std::size_t begin, int line) {
        std::size_t i = begin + 1;
        for (;; ++i) {
            if (i >= text_.size()) {
                pos_ = text_.size();
                return {Token::unclosed_text, text_.substr(begin), line};
            }
            line_ += text_[i] == '\n';
            if (text_[i] != '"') continue;
            if (i + 1 < text_.size() && text_[i + 1] == '"') {
                ++i;
                continue;
            }
            break;
        }
        pos_ = i + 1;
        if (pos_ < text_.size() && !base::is_space(text_[pos_])) {
            while (pos_ < text_.size() && !base::is_space(text_[pos_])) ++pos_;
            return {Token::glued_text, text_.substr(begin, pos_ - begin), line};
        }
        return {Token::text, text_.substr(begin + 1, i - begin - 1), line};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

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

// "[3]:" of a long form's head line.
std::string index_word(long long number) {
    std::string out(1, '[');
    out += std::to_string(number);
    out += "]:";
    return out;
}

std::string quoted_for_message(std::string_view text) {
    constexpr std::size_t length = 60;
    return enclosed('\'', base::printable(text.substr(0, length)), text.size() > length ? "..." : "");
}

class GridReader {
public:
    GridReader(std::string_view text, const std::string& name) : tokens_(text), text_(text), name_(name) {}

    std::vector<TextGridTier> read() {
        check_header();
        long_form_ = tokens_.peek().kind == Token::word && tokens_.peek().raw == "xmin";
        time("xmin");
        time("xmax");
        if (long_form_) expect("tiers?", "tiers? <exists>");
        const Token flag = token("the tiers flag <exists>");
        if (flag.raw == "<absent>") return {};
        if (flag.raw != "<exists>") fail(flag.line, "found " + quoted_for_message(flag.raw) + " where <exists> should be");
        const long long count = number_of("tiers", {"size"});
        if (long_form_) head("item", "[]:");
        std::vector<TextGridTier> tiers;
        for (long long t = 1; t <= count; ++t) {
            where_.clear();
            if (tokens_.peek().kind == Token::end)
                fail(tokens_.peek().line, "the file ends after " + std::to_string(t - 1) + " of the " +
                                              std::to_string(count) + " tiers it announces");
            tiers.push_back(read_tier(t));
        }
        where_.clear();
        if (const Token rest = tokens_.next(); rest.kind != Token::end)
            fail(rest.line, "text follows the last of the " + std::to_string(count) +
                                " tiers that the file announces: " + quoted_for_message(rest.raw));
        return tiers;
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        const std::string at = where_.empty() ? "line " + std::to_string(line)
                                              : where_ + " (line " + std::to_string(line) + ")";
        throw format_error(name_ + ": " + at + ": " + what);
    }

    Token token(const std::string& what) {
        const Token t = tokens_.next();
        if (t.kind == Token::end) fail(t.line, "the file ends where " + what + " should be");
        return t;
    }

    // The words of a key and its "=", in the long form only.
    void key(std::initializer_list<std::string_view> words) {
        if (!long_form_) return;
        std::string expected;
        for (const std::string_view w : words) expected += std::string(w) + " ";
        expected += "=";
        for (const std::string_view w : words) expect(w, expected);
        expect("=", expected);
    }

    void expect(std::string_view word, const std::string& expected) {
        const Token t = token(expected.ends_with(" =") ? expected.substr(0, expected.size() - 2) : expected);
        if (t.kind != Token::word || t.raw != word)
            fail(t.line, "found " + quoted_for_message(t.raw) + " where '" + expected + "' should be");
    }

    // A head line of the long form: "item [3]:", "intervals [1]:".
    void head(std::string_view word, std::string_view bracket) {
        if (!long_form_) return;
        const std::string expected = std::string(word) + " " + std::string(bracket);
        const Token t = token("'" + expected + "'");
        if (t.kind == Token::word && t.raw == word) {
            const Token b = token("'" + expected + "'");
            if (b.kind == Token::word && b.raw == bracket) return;
            fail(b.line, "found " + quoted_for_message(b.raw) + " where '" + expected + "' should be");
        }
        if (t.kind == Token::word && t.raw == std::string(word) + std::string(bracket)) return;
        fail(t.line, "found " + quoted_for_message(t.raw) + " where '" + expected + "' should be");
    }

    Token value(std::string_view key_word) {
        key({key_word});
        return token(std::string(key_word));
    }

    double time(std::string_view key_word) { return time_of(value(key_word), key_word); }

    double time_of(const Token& t, std::string_view key_word) const {
        const std::optional<double> seconds = t.kind == Token::word ? base::parse_double(t.raw) : std::nullopt;
        if (!seconds) fail(t.line, std::string(key_word) + " is not a number: " + base::printable(t.raw));
        const double units = *seconds * units_per_second;
        if (!std::isfinite(units)) fail(t.line, std::string(key_word) + " is out of range: " + std::string(t.raw));
        return units;
    }

    long long number_of(const char* what, std::initializer_list<std::string_view> key_words) {
        key(key_words);
        const Token t = token(std::string("the number of ") + what);
        const auto n = t.kind == Token::word ? base::parse_integer(t.raw) : std::nullopt;
        if (!n || *n < 0)
            fail(t.line, std::string("the number of ") + what + " is not a whole number: " + base::printable(t.raw));
        return *n;
    }

    // A quoted text; `key_word` names it in messages.
    std::string text(std::string_view key_word) {
        const Token t = value(key_word);
        return text_of(t, key_word);
    }

    std::string text_of(const Token& t, std::string_view what) const {
        switch (t.kind) {
        case Token::text:
            return single_quotes(t.raw);
        case Token::unclosed_text:
            fail(t.line, "the " + std::string(what) + " has no closing quote");
        case Token::glued_text:
            fail(t.line, "characters follow the closing quote of the " + std::string(what) + ": " +
                             quoted_for_message(t.raw));
        default:
            fail(t.line, "the " + std::string(what) + " is not quoted: " + base::printable(t.raw));
        }
    }

    TextGridTier read_tier(long long number) {
        where_ = "tier " + std::to_string(number);
        head("item", index_word(number));
        TextGridTier tier;
        key({"class"});
        const Token cls = token("the tier's class");
        tier.line = cls.line;
        const std::string class_name = text_of(cls, "tier's class");
        if (class_name != "IntervalTier" && class_name != "TextTier")
            fail(cls.line, "the tier's class is \"" + base::printable(class_name) +
                               "\"; a TextGrid holds \"IntervalTier\" and \"TextTier\" tiers");
        tier.is_interval = class_name == "IntervalTier";
        tier.name = text("name");
        where_ = "tier " + enclosed('"', base::printable(tier.name));
        time("xmin");
        time("xmax");
        const char* items = tier.is_interval ? "intervals" : "points";
        const std::string items_key = std::string(items) + ":";
        const long long count = number_of(items, {items_key, "size"});
        const std::string tier_where = where_;
        for (long long i = 1; i <= count; ++i) {
            where_ = tier_where;
            if (tokens_.peek().kind == Token::end)
                fail(tokens_.peek().line, "the file ends after " + std::to_string(i - 1) + " of the " +
                                              std::to_string(count) + " " + items + " that the tier announces");
            where_ = tier_where + ", " + item_name(tier, static_cast<std::size_t>(i - 1));
            head(items, index_word(i));
            tier.items.push_back(tier.is_interval ? interval() : point());
        }
        return tier;
    }

    TextGridItem interval() {
        TextGridItem item;
        item.xmin = time("xmin");
        item.xmax = time("xmax");
        key({"text"});
        const Token t = token("the text");
        item.line = t.line;
        item.text = text_of(t, "text");
        return item;
    }

    TextGridItem point() {
        TextGridItem item;
        if (long_form_) {
            // Praat writes "number"; older versions wrote "time".
            const Token k = token("'number ='");
            if (k.kind != Token::word || (k.raw != "number" && k.raw != "time"))
                fail(k.line, "found " + quoted_for_message(k.raw) + " where 'number =' should be");
            expect("=", "number =");
        }
        item.xmin = item.xmax = time_of(token("number"), "number");
        key({"mark"});
        const Token t = token("the mark");
        item.line = t.line;
        item.text = text_of(t, "mark");
        return item;
    }

    // The first words of every Praat text file of a TextGrid; older short
    // files give the class alone: File type = "ooTextFile short" "TextGrid".
    void check_header() {
        auto word = [&](std::string_view w) {
            const Token t = tokens_.next();
            return t.kind == Token::word && t.raw == w;
        };
        auto text = [&](std::string_view w) {
            const Token t = tokens_.next();
            return t.kind == Token::text && t.raw == w;
        };
        if (word("File") && word("type") && word("=")) {
            const Token type = tokens_.next();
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
        const std::string_view first = text_.substr(0, std::min(text_.find('\n'), text_.size()));
        throw format_error(what + "; its first line is " + quoted_for_message(first));
    }

    Tokens tokens_;
    std::string_view text_;
    const std::string& name_;
    bool long_form_ = true;
    std::string where_;
};

}  // namespace

std::vector<TextGridTier> read_textgrid_tiers(std::string_view bytes, const std::string& name) {
    const std::string text = to_utf8(bytes, name);
    return GridReader(text, name).read();
}

bool looks_like_textgrid(std::string_view bytes) noexcept {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;  // UTF-16: Praat's choice
    return bytes.substr(0, 200).find("ooTextFile") != std::string_view::npos;
}

std::string item_name(const TextGridTier& tier, std::size_t index) {
    return (tier.is_interval ? "interval " : "point ") + std::to_string(index + 1);
}

std::string tier_list(const std::vector<TextGridTier>& tiers) {
    std::string out;
    for (const TextGridTier& tier : tiers) {
        if (!out.empty()) out += ", ";
        out += enclosed('"', base::printable(tier.name), tier.is_interval ? " (interval)" : " (point)");
    }
    return out.empty() ? "none" : out;
}

}  // namespace labels
