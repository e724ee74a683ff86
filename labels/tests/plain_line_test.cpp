// The fast recogniser of "start end label" lines against the plain one, on
// lines made to hit its edges: every byte kind in every field, lines around
// the 64 bytes it looks at, texts shorter than that.
#include "labels/plain_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace labels {
namespace {

// A line that is mostly of the plain form, with a fault now and then.
std::string near_plain_line(std::mt19937& random) {
    static const std::string odd = std::string(" \t\n\v\f\r\0\x01\x7f\x80\xff.-+x9", 16);
    const auto field = [&](bool digits) {
        std::string text(random() % 40 == 0 ? 0 : 1 + random() % (random() % 4 == 0 ? 40 : 14), '0');
        for (char& c : text) c = static_cast<char>(digits ? '0' + random() % 10 : 'a' + random() % 26);
        if (!text.empty() && random() % 8 == 0) text[random() % text.size()] = odd[random() % odd.size()];
        return text;
    };
    std::string line = field(true) + " " + field(true) + " " + field(false);
    if (random() % 10 == 0) line += " -1.5";
    if (random() % 12 == 0) line.insert(random() % (line.size() + 1), 1, odd[random() % odd.size()]);
    return line + (random() % 16 ? "\n" : "\r\n");
}

TEST(PlainLine, FastAgreesWithPlain) {
    std::mt19937 random(23);
    int plain = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text = near_plain_line(random);
        while (random() % 2) text += near_plain_line(random);
        std::size_t fast_label = 0, plain_label = 0;
        const std::size_t fast = plain_line_length(text, fast_label);
        const std::size_t slow = plain_line_length_plainly(text, plain_label);
        ASSERT_EQ(fast, slow) << text;
        if (slow) {
            ASSERT_EQ(fast_label, plain_label) << text;
        }
        plain += slow != 0;
    }
    EXPECT_GT(plain, 50000) << "too few plain lines to compare";
}

TEST(PlainLine, Forms) {
    struct Case {
        std::string text;
        std::size_t length, label_at;
    };
    const std::string after(70, 'z');  // so that the fast version looks at the line
    const std::vector<Case> cases = {
        {"0 1 a\n", 6, 4},
        {"12 345 label\n" + after, 13, 7},
        {"1 2 " + std::string(58, 'x') + "\n" + after, 63, 4},  // line feed at byte 63
        {"1 2 " + std::string(59, 'x') + "\n" + after, 64, 4},  // beyond the 64 bytes
        {"1 2 a b\n" + after, 0, 0},
        {"1 2 a\r\n" + after, 0, 0},
        {"1  2 a\n" + after, 0, 0},
        {" 1 2 a\n" + after, 0, 0},
        {"1 2 \n" + after, 0, 0},
        {"1 2 a", 0, 0},
        {"1 x2 a\n" + after, 0, 0},
        {"1 2 a\x01\xff\n" + after, 8, 4},
    };
    for (const Case& c : cases) {
        std::size_t label_at = 0;
        EXPECT_EQ(plain_line_length(c.text, label_at), c.length) << c.text;
        if (c.length) {
            EXPECT_EQ(label_at, c.label_at) << c.text;
        }
    }
}

}  // namespace
}  // namespace labels
