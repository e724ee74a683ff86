// sparrel's reading: the garbage and silence filter over a whole label file
// and over the same file handed over in parts, as big files are read. The
// fast filter must agree with the plain one, refusals included; the reading
// in parts must give the same copy or the same message; and the output, a
// label file of kept lines only, must filter to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "labels/garbage_filter.h"

namespace {

struct TextOutput {
    std::string text;
    std::string& buffer() noexcept { return text; }
    void flush_if_full() noexcept {}
};

// `input` in parts of about `size` bytes, each ending at a line break.
labels::TextParts parts_of(const std::string& input, std::size_t size, std::size_t& at) {
    labels::TextParts parts;
    parts.next = [&input, size, &at](std::string_view& part) {
        if (at == input.size()) return false;
        std::size_t end = std::min(at + size, input.size());
        if (end < input.size()) {  // back to the last line break, or on to the next one
            const std::size_t back = input.rfind('\n', end - 1);
            const std::size_t on = input.find('\n', end);
            end = back != std::string::npos && back >= at ? back + 1 : on == std::string::npos ? input.size() : on + 1;
        }
        part = std::string_view(input).substr(at, end - at);
        at = end;
        return true;
    };
    parts.line_breaks_before = [&input](std::size_t offset) {
        return static_cast<std::size_t>(std::count(input.begin(), input.begin() + offset, '\n'));
    };
    return parts;
}

std::string filtered(const std::string& input, std::optional<std::size_t> part_size) {
    TextOutput out;
    try {
        if (!part_size) {
            labels::filter_garbage_and_silence(std::string_view(input), "fuzz.mlf", out);
            return out.text;
        }
        std::size_t at = 0;
        labels::TextParts parts = parts_of(input, *part_size, at);
        labels::LabelReader reader(parts, "fuzz.mlf");
        labels::filter_garbage_and_silence(reader, labels::has_several_lists(input), out);
        return out.text;
    } catch (const labels::format_error& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> once;
    try {
        once = labels::filter_garbage_and_silence(input, "fuzz.mlf");
    } catch (const labels::format_error&) {
        // Refused with a message naming the line: what text that is no label file should get.
    }
    if (once != labels::filter_garbage_and_silence_plainly(input)) std::abort();
    if (once && labels::filter_garbage_and_silence(*once, "once.mlf") != *once) std::abort();
    const std::string whole = filtered(input, std::nullopt);
    for (const std::size_t part_size : {std::size_t{1}, std::size_t{7}, std::size_t{64}})
        if (filtered(input, part_size) != whole) std::abort();
    return 0;
}
