#include "base/numbers.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace base {
namespace {

// Drops one leading '+', which from_chars does not take; a second sign stays.
std::string_view without_plus(std::string_view word) {
    if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') return word.substr(1);
    return word;
}

bool plain_decimal(std::string_view word) {
    for (const char c : word)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    return true;
}

}  // namespace

std::optional<double> parse_double(std::string_view word) {
    word = without_plus(word);
    if (word.empty() || !plain_decimal(word)) return std::nullopt;
    // strtod, not from_chars: the same rounding as the C library's readers.
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parse_integer(std::string_view word) {
    word = without_plus(word);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return value;
}

std::string shortest_decimal(double value) {
    char text[32];  // the longest double, "-2.2250738585072014e-308", and more
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace base
