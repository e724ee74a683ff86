#include "spotter/scores_file.h"

#include "base/output_file.h"

#include <charconv>

namespace spotter {
namespace {

void append_general(std::string& out, double value, int precision) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    out.append(text, result.ptr);
}

}  // namespace

void append_float(std::string& out, float value) { append_general(out, double(value), 9); }
void append_double(std::string& out, double value) { append_general(out, value, 17); }

void write_scores_file(const std::string& path, const window_scores& scores, const word_sums& sums,
                       const vocabulary& vocab, std::uint64_t frame_period) {
    base::OutputFile file(path);
    std::string& out = file.buffer();
    out += "start_frame\ttime";
    for (const vocabulary_template& t : vocab.templates) out += '\t' + t.name;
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
    file.commit();
}

}  // namespace spotter
