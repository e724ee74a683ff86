/*
 * Walks a line once from left to right and returns 0 at the first byte that does not fit; label_at
 * is set only on success.
 */
#include "labels/plain_line.h"

#include "base/word_scanner.h"

namespace labels {

std::size_t plain_line_length_plainly(std::string_view text, std::size_t& label_at) noexcept {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t n = text.size();
    std::size_t p = 0;
    for (int field = 0; field < 2; ++field) {  // start and end: digits, one blank
        const std::size_t from = p;
        while (p < n && is_digit(text[p])) ++p;
        if (p == from || p == n || text[p] != ' ') return 0;
        ++p;
    }
    const std::size_t from = p;
    while (p < n && !base::is_space(text[p])) ++p;
    // "0 5 a b\n" fails here: the label stops at a blank, not at the line feed.
    if (p == from || p == n || text[p] != '\n') return 0;
    label_at = from;
    return p + 1;
}

}  // namespace labels
