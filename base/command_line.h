#pragma once
// The command line of every program: options declared once with their help
// text, so that parsing, defaults and --help cannot drift apart.
//
//   base::CommandLine cl("korvid", "[options] [speech [result]]", "Finds ...");
//   cl.option("--templates", "DIR", "folder of the templates", opt.template_dir);
//   cl.flag("--quiet", "print no summary", opt.quiet);
//   cl.positionals(2);
//   if (const auto status = cl.parse(argc, argv)) return *status;
//   ... cl.positional_args() ...
//
// Every program gets -h/--help and --version; "--opt=value" and "--opt value"
// both work; "--" ends the options; "-" and negative numbers are positional.
// An unknown option, a missing value or a value the option's setter refuses
// (by throwing base::usage_error) prints one line
//   NAME: unknown option '--x' (try 'NAME --help')
// on stderr and makes parse() return the usage status.
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"

namespace base {

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The toolkit's version, as CMake's project() sets it.
std::string_view toolkit_version();

class CommandLine {
public:
    using Setter = std::function<void(std::string_view value)>;

    CommandLine(std::string program, std::string synopsis, std::string description);

    // The status of usage errors; 2 unless the program's convention differs.
    void usage_status(int status) { usage_status_ = status; }

    void flag(std::string name, std::string help, bool& target);
    void flag(std::string name, std::string help, std::function<void()> on_set);
    void option(std::string name, std::string value_name, std::string help, std::string& target);
    void option(std::string name, std::string value_name, std::string help, Setter set);
    // At most `max` positional arguments are used; more are ignored with a
    // warning. `max` = npos takes any number.
    void positionals(std::size_t max) { max_positionals_ = max; }
    // Text after the option table (keys, files, exit codes).
    void epilogue(std::string text) { epilogue_ = std::move(text); }

    // nullopt: go on and run. Otherwise the program ends with this status:
    // 0 after --help or --version, the usage status after a usage error.
    std::optional<int> parse(int argc, const char* const* argv);
    const std::vector<std::string>& positional_args() const noexcept { return positional_; }

    std::string help_text() const;
    const std::string& program() const noexcept { return program_; }
    // Prints "NAME: MESSAGE (try 'NAME --help')" and returns the usage status.
    int usage_failure(std::string_view message) const;

private:
    struct Option {
        std::string name;
        std::string value_name;  // empty: a flag
        std::string help;
        Setter set;
    };
    const Option* find(std::string_view name) const;

    std::string program_;
    std::string synopsis_;
    std::string description_;
    std::string epilogue_;
    std::vector<Option> options_;
    std::size_t max_positionals_ = 0;
    std::vector<std::string> positional_;
    int usage_status_ = exit_usage;
};

}  // namespace base
