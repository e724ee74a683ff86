// Numbers, words, byte order and quoting of file content.
#include "base/byte_order.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/word_scanner.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// Checks the helpers that turn file text into values and back. The number parsers and
// unprintable() answer input they refuse with an empty optional instead of throwing, and
// next_word() marks the end with an empty word.
TEST(Numbers, WholeWordsOnly) {
    struct Case {
        const char* word;
        std::optional<double> value;
    } cases[] = {{"12", 12}, {"-1.5e3", -1500}, {"+2", 2}, {"1e7", 1e7}, {".5", 0.5},   {"", {}},
                 {"12a", {}}, {"+-5", {}},      {"0x10", {}}, {"inf", {}}, {"nan", {}}, {" 1", {}}};
    // Among the refused words are some that strtod would take: 0x10, inf, nan and a leading blank.
    for (const Case& c : cases) EXPECT_EQ(base::parse_double(c.word), c.value) << c.word;
    EXPECT_EQ(base::parse_integer("-12"), -12);
    EXPECT_EQ(base::parse_integer("+7"), 7);
    EXPECT_FALSE(base::parse_integer("1.0"));
    // Twenty digits exceed 64 bits; the value is refused, not clamped.
    EXPECT_FALSE(base::parse_integer("99999999999999999999"));
}

TEST(WordScanner, SplitsAtEveryScanfSpace) {
    base::WordScanner words(" a\tbb\r\n\vc\f ");
    EXPECT_EQ(words.next_word(), "a");
    EXPECT_EQ(words.next_word(), "bb");
    EXPECT_EQ(words.next_word(), "c");
    // True although a form feed and a blank still follow the c.
    EXPECT_TRUE(words.at_end());
    EXPECT_EQ(words.next_word(), "");
}

TEST(WordScanner, WordsOfALineKeepBytesAboveAscii) {
    using words = std::vector<std::string_view>;
    // The letters outside ASCII hold bytes above 0x7F, negative where char is signed, which must
    // not be mistaken for spaces.
    EXPECT_EQ(base::words_of(" a\tgöz_açık\r\vc\f "), (words{"a", "göz_açık", "c"}));
    EXPECT_EQ(base::words_of(" \t\r "), words{});
}

TEST(ByteOrder, RoundTripsBothOrders) {
    std::string bytes;
    base::append_big_endian<std::int32_t>(bytes, 0x01020304);
    base::append_little_endian<std::int32_t>(bytes, 0x01020304);
    EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04\x04\x03\x02\x01", 8));
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(base::read_big_endian<std::int32_t>(raw), 0x01020304);
    EXPECT_EQ(base::read_little_endian<std::int32_t>(raw + 4), 0x01020304);
}

TEST(Messages, QuotedFileTextShowsControlBytes) {
    // The length is given because the text holds a zero byte; é counts as two.
    EXPECT_EQ(base::printable(std::string("a\0b\n\x01\\é", 8)), "a\\0b\\n\\x01\\\\é");
    const std::string bytes("a\0b\n\x01\x7f\\é\t\r", 11);
    EXPECT_EQ(base::unprintable(base::printable(bytes)), bytes);
    // An unknown escape and a lone closing backslash are both refused.
    EXPECT_EQ(base::unprintable("a\\q"), std::nullopt);
    EXPECT_EQ(base::unprintable("trailing\\"), std::nullopt);
}

}  // namespace
