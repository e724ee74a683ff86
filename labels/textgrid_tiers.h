#pragma once
// Reader of every tier of a Praat TextGrid text file, in the long text form
// ("xmin = 0", "intervals [1]:" ...) and in the short one (values only, as
// "ooTextFile short" files and Praat's "short text file" hold them). Like
// Praat it goes by tokens, not lines: line breaks and indentation may be
// anything. In the long form the keys are compared with what must stand there.
//
// The bytes may be UTF-8 (with or without a byte-order mark) or UTF-16 with
// its byte-order mark; line ends LF or CRLF. A text runs from its opening
// quote to the first quote that is not doubled; a doubled quote ("") inside
// it is one quote character. Texts may hold blanks and line breaks.
//
// Errors are labels::format_error naming the file, the tier and the item
// where there is one, the line, and the reason: a file that does not begin as
// a Praat TextGrid text file, a key or value that is not what stands there in
// Praat's layout, a time that is not a finite number, a text without quotes,
// a file that ends before it holds the tiers and items it announces, text
// after the last tier.
#include <string>
#include <string_view>
#include <vector>

namespace labels {

// One interval (xmin to xmax) or one point (xmin = xmax = its time).
struct TextGridItem {
    double xmin = 0;  // 100 ns units: seconds x 10,000,000, not rounded
    double xmax = 0;
    std::string text;  // without its quotes, doubled quotes made single
    int line = 0;      // of the item's first token, for messages
};

struct TextGridTier {
    std::string name;
    bool is_interval = true;  // false: a point tier ("TextTier")
    std::vector<TextGridItem> items;
    int line = 0;  // of the tier's class, for messages
};

// The tiers in file order.
std::vector<TextGridTier> read_textgrid_tiers(std::string_view bytes, const std::string& name);

// Whether bytes look like a Praat text file rather than a label file: a
// UTF-16 byte-order mark, or "ooTextFile" near the start.
bool looks_like_textgrid(std::string_view bytes) noexcept;

// "interval 3" or "point 3" of the tier, for messages.
std::string item_name(const TextGridTier& tier, std::size_t index);

// "words" (interval), "bell" (point): the tiers of a file, for messages.
std::string tier_list(const std::vector<TextGridTier>& tiers);

}  // namespace labels
