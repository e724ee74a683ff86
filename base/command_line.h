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
// An unknown option, a missing value, a value the option's setter refuses
// (by throwing base::usage_error) or too few positional arguments print one
// line
//   NAME: unknown option '--x' (try 'NAME --help')
// on stderr and make parse() return the usage status.
//
// Typed options check their value before they store it, with one wording
// for every program:
//   option '--frames' needs a whole number from 1 to 100, not 'x'
//   option '--tolerance' needs a number from 0 to 1000000, not 'x'
//   option '--mode' needs one of plain, assist, not 'x'
//   option '--labels' needs a value
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"  // usage_error
#include "base/messages.h"

namespace base {

// The toolkit's version, as CMake's project() sets it.
std::string_view toolkit_version();

// "option 'OPTION' needs WHAT, not 'VALUE'", for a setter that checks a
// value of its own kind.
usage_error option_error(std::string_view option, std::string_view what, std::string_view value);

// A whole number from `least` to `most`, or option_error. `also` names the
// words the option takes besides ("'auto'"), for the message.
std::int64_t integer_value(std::string_view option, std::string_view value, std::int64_t least, std::int64_t most,
                           std::string_view also = {});

// A decimal number from `least` to `most` (no infinity, no NaN), or option_error.
double number_value(std::string_view option, std::string_view value, double least, double most);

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

    // Typed options (see the wording above).
    void integer(std::string name, std::string value_name, std::string help, std::int64_t least, std::int64_t most,
                 std::function<void(std::int64_t)> set);
    template <class Int>
    void integer(std::string name, std::string value_name, std::string help, Int& target,
                 Int least = std::numeric_limits<Int>::min(), Int most = std::numeric_limits<Int>::max()) {
        integer(std::move(name), std::move(value_name), std::move(help), least, most,
                [&target](std::int64_t value) { target = static_cast<Int>(value); });
    }
    void number(std::string name, std::string value_name, std::string help, double least, double most,
                std::function<void(double)> set);
    void number(std::string name, std::string value_name, std::string help, double& target, double least,
                double most);
    void choice(std::string name, std::string value_name, std::string help, std::vector<std::string> choices,
                std::string& target);
    void non_empty(std::string name, std::string value_name, std::string help, Setter set);
    void non_empty(std::string name, std::string value_name, std::string help, std::string& target);
    // At most `max` positional arguments are used; more are ignored with a
    // warning. `max` = npos takes any number.
    void positionals(std::size_t max) { max_positionals_ = max; }
    // At least `min` are needed: fewer are a usage error.
    void positionals(std::size_t min, std::size_t max) {
        min_positionals_ = min;
        max_positionals_ = max;
    }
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
    std::size_t min_positionals_ = 0;
    std::size_t max_positionals_ = 0;
    std::vector<std::string> positional_;
    int usage_status_ = exit_usage;
};

}  // namespace base
