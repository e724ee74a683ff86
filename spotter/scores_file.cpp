/*
 * Writes a run's window costs and sums as tab-separated text and reads such text back into a
 * score_table. Both directions go in the same order: template records, column header, then a row
 * per window. In reading, the leading # lines fill recorded_, and the header fixes columns_ and
 * word_columns_, by which the rows are then checked and their sums found. Writer and reader share
 * the field layout and the escaping of paths, so a change to one needs the matching change to the
 * other.
 */
#include "spotter/scores_file.h"

#include "base/input_file.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/output_file.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace spotter {
namespace {

void append_general(std::string& out, double value, int precision) {
    // At 17 digits the longest result has 24 characters (sign, 17 digits, point, an exponent such
    // as e-308), so the error code can go unread. to_chars writes no terminating zero, hence the
    // append up to result.ptr.
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    out.append(text, result.ptr);
}

}  // namespace

void append_float(std::string& out, float value) { append_general(out, double(value), 9); }
void append_double(std::string& out, double value) { append_general(out, value, 17); }

namespace {

// Where a template was read from, the same however it was named.
std::string absolute_path(const std::string& path) {
    std::error_code error;
    // Links are resolved as far as the path exists. On an error the fallback tidies the path's
    // text alone, so two links to one file then stay different paths.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    return error ? std::filesystem::absolute(path).lexically_normal().string() : resolved.string();
}


std::string record_lines(const vocabulary& vocab, const std::vector<int>& template_frames, scored_speech speech) {
    std::vector<std::string> paths;
    // Indexed by template number, like template_frames. Escaping keeps a tab or newline inside a
    // path from ending the field or line; record() undoes it.
    for (const vocabulary_template& t : vocab.templates) paths.push_back(base::printable(absolute_path(t.path)));
    std::string out;
    for (const vocabulary_word& w : vocab.words) {
        out += "# word\t" + w.word;
        for (const int t : w.templates)
            out += '\t' + std::to_string(template_frames[std::size_t(t)]) + '\t' + paths[std::size_t(t)];
        out += '\n';
    }
    out += "# speech\t" + std::to_string(speech.frames) + '\t' +
           std::to_string(std::uint64_t(speech.frames) * speech.frame_period) + '\n';
    return out;
}

}  // namespace

void write_scores_file(base::OutputSet& outputs, const std::string& path, const window_scores& scores, const word_sums& sums,
                       const vocabulary& vocab, const std::vector<int>& template_frames, scored_speech speech) {
    const std::uint64_t frame_period = speech.frame_period;
    base::OutputFile& file = outputs.add(path);
    // A reference, not a copy: the rows reach the file through this same buffer, also after
    // flush_if_full.
    std::string& out = file.buffer();
    out += record_lines(vocab, template_frames, speech);
    out += "start_frame\ttime";
    for (const vocabulary_template& t : vocab.templates) out += '\t' + t.name;
    // Words must come after the templates: header() relies on it when a template and a word share
    // a name.
    for (const vocabulary_word& w : vocab.words) out += '\t' + w.word;
    out += '\n';
    for (std::int64_t w = 0; w < scores.windows(); ++w) {
        const std::uint64_t start = std::uint64_t(w) * window_step;
        out += std::to_string(start);
        out += '\t';
        out += std::to_string(start * frame_period);
        for (int k = 0; k < scores.templates; ++k) {
            out += '\t';
            append_float(out, scores.at(w, k));
        }
        for (std::size_t i = 0; i < vocab.words.size(); ++i) {
            out += '\t';
            append_double(out, sums.of(i)[w]);
        }
        out += '\n';
        file.flush_if_full();
    }
}

namespace {

// Gives at least one field, even for an empty line, so callers may read fields[0] unchecked. The
// fields are views into the line's text.
std::vector<std::string_view> fields_of(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) return fields;
        at = tab + 1;
    }
}

// A sum as append_double wrote it, "inf" and "nan" included.
bool read_sum(std::string_view text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up: "1.5x" parses as 1.5 but leaves the x, and is refused.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Good for one read(): a second would go on counting line_ and append to word_columns_ again. Text
// and vocabulary are referred to, not copied, and must outlive the reader.
class score_reader {
public:
    score_reader(std::string_view text, const std::string& name, const vocabulary& vocab)
        : name_(name), text_(text), vocab_(vocab) {}

    score_table read() {
        std::string_view text = text_;
        score_table table;
        std::string_view line = next_line(text);
        // Past the end of the text next_line gives an empty line, so a file of nothing but # lines
        // ends the loop and is refused by header().
        for (; line.starts_with('#'); line = next_line(text)) record(line, table);
        header(line);
        if (table.recorded) templates_of_words(table);
        std::vector<std::vector<double>> sums(vocab_.words.size());
        while (!text.empty()) {
            const std::vector<std::string_view> fields = fields_of(next_line(text));
            // Makes the indexing below valid: header() ensures at least two columns, and
            // word_columns_ holds indexes below columns_. A blank line has one field and fails
            // here.
            if (fields.size() != columns_)
                fail("has " + std::to_string(fields.size()) + " fields, the header " + std::to_string(columns_));
            const auto time = base::parse_integer(fields[1]);
            if (!time || *time < 0 || (!table.times.empty() && std::uint64_t(*time) <= table.times.back()))
                fail("time '" + base::printable(fields[1]) + "' is not a time after the window before");
            const auto frame = base::parse_integer(fields[0]);
            // Frame 0 cannot tell the period, so a later row does: start_frame 20 and time 2000000
            // give 100000.
            if (table.frame_period == 0 && frame && *frame > 0 && *time % *frame == 0)
                table.frame_period = std::uint64_t(*time / *frame);
            table.times.push_back(std::uint64_t(*time));
            for (std::size_t w = 0; w < word_columns_.size(); ++w) {
                double value;
                if (!read_sum(fields[word_columns_[w]], value))
                    fail("the sum of " + vocab_.words[w].word + " is not a number: '" +
                         base::printable(fields[word_columns_[w]]) + "'");
                sums[w].push_back(value);
            }
        }
        table.sums.windows = std::int64_t(table.times.size());
        table.sums.values.resize(vocab_.words.size() * table.times.size());
        // Sums are laid out word after word: with 3 windows, those of word 1 begin at index 3.
        for (std::size_t w = 0; w < sums.size(); ++w)
            std::copy(sums[w].begin(), sums[w].end(), table.sums.values.begin() + std::ptrdiff_t(w * table.times.size()));
        return table;
    }

private:
    std::string_view next_line(std::string_view& text) {
        ++line_;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return line;
    }

    void header(std::string_view line) {
        const std::vector<std::string_view> fields = fields_of(line);
        if (fields.size() < 2 || fields[0] != "start_frame" || fields[1] != "time")
            throw base::file_error(name_ + ": not a korvid score file (no start_frame/time header)");
        columns_ = fields.size();
        for (const vocabulary_word& word : vocab_.words) {
            // 0 can mean "not found" because the search starts at column 2. Later matches
            // overwrite earlier ones, so a word's sum wins over a template's cost of the same
            // name.
            std::size_t at = 0;
            for (std::size_t c = 2; c < fields.size(); ++c)
                if (fields[c] == word.word) at = c;
            if (at == 0)
                throw base::file_error(name_ + ": no column of the word " + word.word +
                                       "; the file was written with another vocabulary");
            word_columns_.push_back(at);
        }
    }

    // "# word ..." and "# speech ..." lines; other comments are passed over.
    void record(std::string_view line, score_table& table) {
        const std::vector<std::string_view> fields = fields_of(line);
        if (fields[0] != "# word") return;
        table.recorded = true;
        // One template makes 4 fields, two make 6; an odd count means a frame count without its
        // path.
        if (fields.size() < 4 || fields.size() % 2 != 0) fail("a word's record is WORD, then FRAMES and PATH a template");
        std::vector<recorded_template> templates;
        for (std::size_t f = 2; f + 1 < fields.size(); f += 2) {
            const auto frames = base::parse_integer(fields[f]);
            const auto path = base::unprintable(fields[f + 1]);
            if (!frames || *frames < 0 || *frames > 2147483647 || !path)
                fail("the record of " + base::printable(fields[1]) + " has no template FRAMES PATH at field " +
                     std::to_string(f + 1));
            templates.push_back({int(*frames), *path});
        }
        // A second record of the same word replaces the first.
        recorded_[std::string(fields[1])] = {line_, std::move(templates)};
    }

    // Puts the records in vocabulary order, whatever their order in the file. Once a file records
    // one word, it must record each word of the vocabulary; records of other words are ignored.
    void templates_of_words(score_table& table) const {
        for (const vocabulary_word& word : vocab_.words) {
            const auto found = recorded_.find(word.word);
            if (found == recorded_.end())
                throw base::file_error(name_ + ": records no templates of the word " + word.word);
            table.templates.push_back(found->second.second);
        }
    }

    // line_ is the line next_line took last, counted from 1, so report a fault before reading on.
    [[noreturn]] void fail(const std::string& what) const {
        throw base::file_error(name_ + ":" + std::to_string(line_) + ": " + what);
    }

    std::string name_;
    std::string_view text_;
    const vocabulary& vocab_;
    std::size_t columns_ = 0;
    std::vector<std::size_t> word_columns_;
    std::map<std::string, std::pair<int, std::vector<recorded_template>>> recorded_;  // line and templates by word
    int line_ = 0;
};

}  // namespace

score_table parse_scores(std::string_view text, const std::string& name, const vocabulary& vocab) {
    return score_reader(text, name, vocab).read();
}

score_table read_scores_file(const std::string& path, const vocabulary& vocab) {
    // The text lives until this statement ends; the table keeps numbers and copied paths, no views
    // into it.
    return parse_scores(base::read_whole_file(path), base::input_name(path), vocab);
}

}  // namespace spotter
