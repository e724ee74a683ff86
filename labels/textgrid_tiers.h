#pragma once
// Reader of every tier of a Praat TextGrid text file, in the long text form
// ("xmin = 0", "intervals [1]:" ...) and in the short one (values only, as
// "ooTextFile short" files and Praat's "short text file" hold them). Like
// Praat it goes by white-space-separated words, whatever the line breaks and
// indentation: a word that begins with a digit or a sign is a number, one
// that begins with a quote a text, one that begins with '<' a flag, one that
// begins with '!' a comment to the end of its line; the other words are the
// long form's labels, passed over unread, so files of other tools (ELAN's
// "item[1]:", "intervals [1]" without the colon) read as Praat reads them.
//
// The bytes may be UTF-8 (with or without a byte-order mark) or UTF-16 (with
// or without one); line ends LF or CRLF. A text runs from its opening quote
// to the first quote that is not doubled; a doubled quote ("") inside it is
// one quote character. Texts may hold blanks and line breaks.
//
// Errors are labels::format_error naming the file, the tier and the item
// where there is one, the line, and the reason: a file that does not begin as
// a Praat TextGrid text file (Praat's chronological form is named as such), a
// value of the wrong kind where one should be (a word right after "=" counts
// as a value), a time that is not a finite number, a tier class other than
// IntervalTier and TextTier, a text without its closing quote, a file that
// ends before it holds the tiers and items it announces, text after the last
// tier.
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

// Whether bytes look like a Praat text file rather than a label file: UTF-16,
// or "ooTextFile" or the chronological form's title near the start.
bool looks_like_textgrid(std::string_view bytes) noexcept;

// "interval 3" or "point 3" of the tier, for messages.
std::string item_name(const TextGridTier& tier, std::size_t index);

// "words" (interval), "bell" (point): the tiers of a file, for messages.
std::string tier_list(const std::vector<TextGridTier>& tiers);

}  // namespace labels
