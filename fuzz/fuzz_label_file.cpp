// sparrel's reading: the garbage and silence filter over a label file. The
// fast filter must agree with the plain one, refusals included, and the
// output, a label file of kept lines only, must filter to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "labels/garbage_filter.h"
#include "labels/testing/plain_filter.h"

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
    return 0;
}
