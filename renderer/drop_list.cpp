/*
 * Splits a comma-separated argument into labels kept exactly as typed, and supplies the default
 * list.
 */
#include "renderer/drop_list.h"

#include "base/command_line.h"  // usage_error

namespace renderer {

std::vector<std::string> default_drop_list() {
    return {"garbage", "GARBAGE", "silence", "SILENCE"};
}

std::vector<std::string> parse_drop_list(std::string_view argument) {
    std::vector<std::string> labels;
    if (argument.empty()) return labels;
    for (std::size_t begin = 0;;) {
        // After the last comma find returns npos, which min turns into the argument's size.
        const std::size_t comma = std::min(argument.find(',', begin), argument.size());
        // Catches "a,,b", ",a" and also "a,", where begin equals the size.
        if (comma == begin)
            throw base::usage_error("--drop takes labels separated by commas, not '" + std::string(argument) + "'");
        labels.emplace_back(argument.substr(begin, comma - begin));
        if (comma == argument.size()) return labels;
        begin = comma + 1;
    }
}

}  // namespace renderer
