#pragma once
// The labels that a filter leaves out (sparrel's lines, feltra's labels):
// by default garbage, GARBAGE, silence and SILENCE; a --drop list replaces them.
#include <string>
#include <string_view>
#include <vector>

namespace labels {

// Labels compared exactly, letter case included.
struct DropSet {
    std::vector<std::string> labels;
    bool is_default = false;  // the four labels of the default, checked quickly

    bool contains(std::string_view label) const noexcept {
        if (is_default)
            return label.size() == 7 &&
                   (label == "garbage" || label == "GARBAGE" || label == "silence" || label == "SILENCE");
        for (const std::string& dropped : labels)
            if (label == dropped) return true;
        return false;
    }
};

// garbage, GARBAGE, silence, SILENCE.
const DropSet& default_drop_set();

// "sil,sp,spn,pau": the labels of a --drop list, separated by commas. Throws
// base::usage_error for an empty list, an empty label ("sil,,sp") or a label
// holding white space (it could never match one word of a label line).
DropSet parse_drop_list(std::string_view list);

}  // namespace labels
