#include "labels/garbage_filter.h"

namespace labels {
namespace {

struct StringOutput {
    std::string& text;
    std::string& buffer() noexcept { return text; }
    void flush_if_full() noexcept {}
};

}  // namespace

FilterResult filter_garbage_and_silence(std::string_view input) {
    FilterResult result;
    result.text.reserve(input.size() + header.size() + terminator.size());
    StringOutput out{result.text};
    result.incomplete_tail = filter_garbage_and_silence(input, out);
    return result;
}

}  // namespace labels
