/*
 * Brings label text in UTF-8 or UTF-16 to UTF-8. to_utf8 decides the encoding from a byte-order
 * mark, or failing that from the pattern of zero bytes at the start, and hands UTF-16 to a
 * converter that joins surrogate pairs and writes each code point through append_utf8. Bytes not
 * recognised as UTF-16 are copied without a check that they are valid UTF-8.
 */
#include "labels/text_encoding.h"

#include <cstdint>

#include "base/errors.h"

namespace labels {
namespace {

// Expects a code point that is no surrogate; utf16_to_utf8 refuses those first. U+00E9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// `units` comes without its byte-order mark, which would otherwise be converted as a character.
std::string utf16_to_utf8(std::string_view units, bool big_endian, const std::string& name) {
    if (units.size() % 2 != 0)
        throw base::format_error(name + ": UTF-16 text ends in the middle of a character");
    auto unit_at = [&](std::size_t i) -> char32_t {
        // Through unsigned char, since a negative char would spread its sign bits over the other
        // byte.
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return big_endian ? (first << 8 | second) : (second << 8 | first);
    };
    std::string out;
    out.reserve(units.size() / 2);
    for (std::size_t i = 0; i < units.size(); i += 2) {
        char32_t c = unit_at(i);
        // The size is even, so i + 2 below it means that both bytes of the next unit are there.
        if (c >= 0xD800 && c <= 0xDBFF && i + 2 < units.size()) {
            const char32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
                // skips the low half just used.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is above this range by now, so what is caught here is a low half alone, or
        // a high half at the end or before anything but a low half.
        if (c >= 0xD800 && c <= 0xDFFF)
            throw base::format_error(name + ": UTF-16 text holds an unpaired surrogate at byte " +
                                     std::to_string(i + 2));
        append_utf8(out, c);
    }
    return out;
}

}  // namespace

std::optional<ByteOrder> utf16_without_mark(std::string_view bytes) noexcept {
    constexpr std::size_t units = 8;
    if (bytes.size() < 2 * units) return std::nullopt;
    // `low` and `high` are the places of the low and the high byte within a unit. A zero low byte
    // fails too, so a run of zero bytes is not taken for text.
    auto ascii_units = [&](std::size_t low, std::size_t high) {
        for (std::size_t i = 0; i < 2 * units; i += 2) {
            const auto c = static_cast<unsigned char>(bytes[i + low]);
            if (bytes[i + high] != '\0' || c == 0 || c >= 0x80) return false;
        }
        return true;
    };
    if (ascii_units(0, 1)) return ByteOrder::little_endian;
    if (ascii_units(1, 0)) return ByteOrder::big_endian;
    return std::nullopt;
}

// Marks are tested before the guess, because a mark settles the byte order whatever characters
// follow.
std::string to_utf8(std::string_view bytes, const std::string& name) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFE\xFF")) return utf16_to_utf8(bytes.substr(2), true, name);
    if (bytes.starts_with("\xFF\xFE")) return utf16_to_utf8(bytes.substr(2), false, name);
    // No mark was found, so the whole of `bytes` is converted.
    if (const auto order = utf16_without_mark(bytes))
        return utf16_to_utf8(bytes, *order == ByteOrder::big_endian, name);
    return std::string(bytes);
}

}  // namespace labels
