#pragma once
// Splits text held in memory into words at white space, as scanf's %s does.
// The views handed out point into the text, which must outlive them.
#include <cstddef>
#include <string_view>
#include <vector>

namespace base {

// White space as scanf's %s sees it: blank, tab, LF, VT, FF, CR.
constexpr bool is_space(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

class WordScanner {
public:
    explicit WordScanner(std::string_view text) noexcept : text_(text) {}

    // The next word, or an empty view when only white space is left.
    std::string_view next_word() noexcept;
    // Skips everything up to and including the next line feed (or to the end):
    // one header line of any length.
    void skip_line() noexcept;
    // Whether only white space is left.
    bool at_end() noexcept;
    // Offset of the next unread byte.
    std::size_t position() const noexcept { return pos_; }
    std::string_view rest() const noexcept { return text_.substr(pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Every word of `text`, in order, as views into it.
std::vector<std::string_view> words_of(std::string_view text);

}  // namespace base
