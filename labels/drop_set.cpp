/*
 * Supplies the set of labels to leave out, either the built-in one or one parsed from a
 * comma-separated list, refusing a list with an unusable label.
 */
#include "labels/drop_set.h"

#include "base/command_line.h"
#include "base/messages.h"
#include "base/word_scanner.h"

namespace labels {

const DropSet& default_drop_set() {
    // The flag must go with exactly these labels, since contains() then compares against its own
    // constants and never looks at the vector.
    static const DropSet set{{"garbage", "GARBAGE", "silence", "SILENCE"}, true};
    return set;
}

DropSet parse_drop_list(std::string_view list) {
    if (list.empty()) throw base::usage_error("--drop needs at least one label");
    DropSet set;
    for (std::size_t begin = 0;;) {
        // With "sil,sp" the commas are taken at 3 and then at 6, the list's size, which ends the
        // loop; "sil," leaves an empty label at 4 and is refused.
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        const std::string_view label = list.substr(begin, comma - begin);
        if (label.empty())
            throw base::usage_error("--drop '" + base::printable(list) + "' holds an empty label");
        for (const char c : label)
            if (base::is_space(c))
                throw base::usage_error("--drop label '" + base::printable(label) +
                                        "' holds white space; a label is one word");
        set.labels.emplace_back(label);
        if (comma == list.size()) break;
        begin = comma + 1;
    }
    return set;
}

}  // namespace labels
