/*
 * Moves one offset forward through borrowed text, so each call resumes where the last one stopped
 * and no characters are copied. words_of stops at the first empty view, which a real word can't
 * be.
 */
#include "base/word_scanner.h"

namespace base {

std::string_view WordScanner::next_word() noexcept {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t i = pos_;
    while (i < size && is_space(data[i])) ++i;
    const std::size_t begin = i;
    while (i < size && !is_space(data[i])) ++i;
    pos_ = i;
    return std::string_view(data + begin, i - begin);
}

void WordScanner::skip_line() noexcept {
    const std::size_t lf = text_.find('\n', pos_);
    // Testing npos first matters: npos + 1 would wrap to 0 and restart the scan.
    pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
}

bool WordScanner::at_end() noexcept {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    return pos_ == text_.size();
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    WordScanner scanner(text);
    for (std::string_view word = scanner.next_word(); !word.empty(); word = scanner.next_word()) words.push_back(word);
    return words;
}

}  // namespace base
