// sparrel's reading: the garbage and silence filter over a whole label file.
// Its output is a label file of kept lines only, so filtering it again must
// give it back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "labels/garbage_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const labels::FilterResult once = labels::filter_garbage_and_silence(input);
    const labels::FilterResult twice = labels::filter_garbage_and_silence(once.text);
    if (twice.text != once.text || !twice.incomplete_tail.empty()) std::abort();
    return 0;
}
