#pragma once
// Recognising the line form that nearly every line of a big label file has,
// "start end label\n" (digits, one blank, digits, one blank, a label without
// white space, a line feed), so that such a line can be copied as it stands.
// The fast version looks at 64 bytes at once, as masks of their kinds; the
// plain version goes byte by byte and is the fast one's test oracle.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace labels {

// The length of the line at the start of `text`, its line feed included,
// when it has that form, and where its label begins; 0 for any other line.
std::size_t plain_line_length_plainly(std::string_view text, std::size_t& label_at) noexcept;

#if defined(__SSE2__)
namespace detail {

// One bit per byte of 64: line feeds, blanks, white space of any kind, digits.
struct ByteKinds {
    std::uint64_t line_feed = 0, blank = 0, space = 0, digit = 0;
};

inline std::uint64_t bits_of(__m128i matches, int chunk) noexcept {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * chunk);
}

// Whether each byte of `v` lies in [low, low + span], as unsigned bytes.
inline __m128i in_range(__m128i v, char low, char span) noexcept {
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(span)), shifted);
}

inline ByteKinds kinds_of_64(const char* p) noexcept {
    ByteKinds kinds;
    for (int chunk = 0; chunk < 4; ++chunk) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * chunk));
        const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
        kinds.line_feed |= bits_of(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), chunk);
        kinds.blank |= bits_of(blank, chunk);
        kinds.space |= bits_of(_mm_or_si128(blank, in_range(v, '\t', '\r' - '\t')), chunk);
        kinds.digit |= bits_of(in_range(v, '0', 9), chunk);
    }
    return kinds;
}

}  // namespace detail
#endif

inline std::size_t plain_line_length(std::string_view text, std::size_t& label_at) noexcept {
#if defined(__SSE2__)
    if (text.size() >= 64) {
        const detail::ByteKinds kinds = detail::kinds_of_64(text.data());
        if (kinds.line_feed == 0) return plain_line_length_plainly(text, label_at);  // a line of 64 bytes or more
        const int end = std::countr_zero(kinds.line_feed);
        const std::uint64_t before = (std::uint64_t{1} << end) - 1;
        const std::uint64_t blanks = kinds.blank & before;
        const std::uint64_t after_first = blanks & (blanks - 1);
        // White space before the line feed: exactly two blanks.
        if ((kinds.space & before) != blanks || blanks == 0 || after_first == 0 || (after_first & (after_first - 1)))
            return 0;
        const int first = std::countr_zero(blanks), second = std::countr_zero(after_first);
        const std::uint64_t numbers = ((std::uint64_t{1} << second) - 1) & ~(std::uint64_t{1} << first);
        if ((kinds.digit & numbers) != numbers || first == 0 || second == first + 1 || end == second + 1) return 0;
        label_at = static_cast<std::size_t>(second) + 1;
        return static_cast<std::size_t>(end) + 1;
    }
#endif
    return plain_line_length_plainly(text, label_at);
}

}  // namespace labels
