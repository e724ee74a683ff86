#pragma once
// The garbage and silence filter written out plainly, for checking the fast one.
#include <optional>
#include <string>

#include "labels/garbage_filter.h"

namespace labels {

// The same done plainly, a line at a time with stream reading: the oracle of
// the tests and the fuzzer. Empty when the input is refused.
std::optional<std::string> filter_garbage_and_silence_plainly(const std::string& input,
                                                              const FilterSettings& settings = {});

}  // namespace labels
