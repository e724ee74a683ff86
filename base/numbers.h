#pragma once
// Numbers from words of text, whole words only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A decimal number as strtod reads it ("12", "-1.5e3", "1e7", "+2"), the whole
// word and nothing else; no hexadecimal, infinity or NaN.
std::optional<double> parse_double(std::string_view word);

// A whole decimal number ("-12", "+7", "300"); nullopt beyond 64 bits.
std::optional<std::int64_t> parse_integer(std::string_view word);

// The shortest decimal form of a double that reads back to it ("4800", "12.5").
std::string shortest_decimal(double value);

}  // namespace base
