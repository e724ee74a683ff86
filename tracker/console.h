#pragma once
// Console lines of lumeo.
#include <string>

namespace tracker {

// One line of console output, flushed at once so that another program can
// follow the prompts.
void say(const char* line);
void say(const std::string& line);

}  // namespace tracker
