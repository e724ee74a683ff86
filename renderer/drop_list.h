#pragma once
// The labels a session's replay leaves out, as sparrel leaves them out of a
// label file: garbage and silence unless --drop says otherwise.
#include <string>
#include <string_view>
#include <vector>

namespace renderer {

// garbage, GARBAGE, silence and SILENCE.
std::vector<std::string> default_drop_list();

// "LABEL[,LABEL...]", compared exactly; an empty argument drops nothing.
// Throws base::usage_error for an empty label between commas.
std::vector<std::string> parse_drop_list(std::string_view argument);

}  // namespace renderer
