/*
 * Writes text to standard output as given, so callers supply any newline.
 */
#include "tracker/console.h"

#include <cstdio>

namespace tracker {

void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void say(const std::string& line) { say(line.c_str()); }

}  // namespace tracker
