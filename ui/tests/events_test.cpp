/*
 * Checks the line format of operator events in both directions. The local parse helper feeds text
 * to the stream form of read_events, and format_event must produce lines that this reader turns
 * back into equal events. Malformed lines and an unopenable path have to end in a
 * std::runtime_error whose message leads the user to the place.
 */
#include "ui/events.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using ui::click_event;
using ui::key_event;

// The name passed here is only a label for messages, which is why the refusal cases can look for
// "events.txt:2".
std::vector<ui::operator_event> parse(const std::string& text) {
    std::istringstream in(text);
    return ui::read_events(in, "events.txt");
}

TEST(ReadEvents, ReadsClicksAndKeysSkippingBlanksAndComments) {
    const auto events = parse(
        "# session of take1\n"
        "\n"
        "click 40 30\r\n"
        "   \t\n"
        "  click\t60   35  \n"
        "  # indented comment\n"
        "key 32\n"
        "key 113");
    const std::vector<ui::operator_event> expected = {
        click_event(40, 30), click_event(60, 35), key_event(32), key_event(113)};
    EXPECT_EQ(events, expected);
}

TEST(ReadEvents, EmptyInputHasNoEvents) {
    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("\n\n# only a comment\n").empty());
}

TEST(ReadEvents, RefusesMalformedLinesNamingFileAndLine) {
    // message_part is matched as a substring, so the rest of the wording may change freely. The
    // twenty-digit key code covers a number too large for an int.
    const struct {
        const char* text;
        const char* message_part;
    } cases[] = {
        {"key 32\nclick 1\n", "events.txt:2"},
        {"click 1 2 3\n", "events.txt:1"},
        {"click x 2\n", "two whole numbers"},
        {"click 1.5 2\n", "two whole numbers"},
        {"rclick 1\n", "expected 'rclick X Y'"},
        {"rclick 1 y\n", "rclick needs two whole numbers"},
        {"rect 1 2 3\n", "expected 'rect X Y W H'"},
        {"rect 1 2 -3 4\n", "width and height of 0 or more"},
        {"key\n", "expected 'key CODE'"},
        {"key 32x\n", "whole number"},
        {"key 99999999999999999999\n", "whole number"},
        {"press 1 2\n", "unknown event 'press'"},
        {"Key 32\n", "unknown event 'Key'"},
        {"key 32 # space\n", "expected 'key CODE'"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.text);
            // ADD_FAILURE records the miss and lets the loop go on, where FAIL would leave the
            // test and skip the later cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

TEST(ReadEvents, FormattedEventsReadBackTheSame) {
    const std::vector<ui::operator_event> events = {
        click_event(0, 0), click_event(-3, 1234), key_event(32), key_event(0), ui::rclick_event(7, 8), key_event(-1),
        ui::rect_event(1, 2, 30, 40)};
    std::string text;
    for (const auto& event : events) text += ui::format_event(event) + "\n";
    // Comparing the exact text as well catches a format change made alike in writer and reader,
    // which the round trip alone would pass although older journals no longer fit.
    EXPECT_EQ(text, "click 0 0\nclick -3 1234\nkey 32\nkey 0\nrclick 7 8\nkey -1\nrect 1 2 30 40\n");
    EXPECT_EQ(parse(text), events);
}

TEST(ReadEvents, MissingFileIsNamed) {
    try {
        ui::read_events("/nonexistent/events.txt");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/events.txt"), std::string::npos);
    }
}

}  // namespace
