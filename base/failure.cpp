/*
 * An exception that escapes the body is caught by run_reporting_failures, and report_failure picks
 * the lines and status from its dynamic type and the policy.
 */
#include "base/failure.h"

#include <iostream>

namespace base {

int report_failure(const std::exception& error, const failure_policy& policy, std::FILE* console) {
    const std::string& program = program_name();
    std::cerr << program << ": " << error.what();
    if (dynamic_cast<const usage_error*>(&error)) {
        std::cerr << " (try '" << program << " --help')\n";
        return policy.usage_status;
    }
    std::cerr << '\n';
    // format_error and overlap_error have to be singled out because both are also file_errors.
    if (dynamic_cast<const format_error*>(&error)) {
        if (policy.say_nothing_written) std::cerr << program << ": nothing written\n";
    } else if (!dynamic_cast<const overlap_error*>(&error) && !policy.cannot_open_line.empty()) {
        std::cerr.flush();
        std::fwrite(policy.cannot_open_line.data(), 1, policy.cannot_open_line.size(), console);
    }
    return policy.failure_status;
}

int run_reporting_failures(const std::function<int()>& body, const failure_policy& policy, std::FILE* console) {
    try {
        return body();
    } catch (const std::exception& error) {
        // std::cout goes first: when synchronized with stdio, its output lands in the stdout
        // buffer that the next call empties.
        std::cout.flush();
        std::fflush(stdout);
        return report_failure(error, policy, console);
    }
}

}  // namespace base
