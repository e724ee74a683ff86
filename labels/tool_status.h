#pragma once
// What the label tools print and return when they fail.
#include <string_view>

namespace labels {

// -1 as the shell sees it.
inline constexpr int failure_status = 255;
inline constexpr std::string_view cannot_open_message = "Error: Cannot open one or more of the files...\n";

}  // namespace labels
