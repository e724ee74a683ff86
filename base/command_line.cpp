/*
 * Each declared option becomes a name, its help and a closure that checks and stores one value;
 * the typed forms all end in the same option table. parse() walks the arguments once, looks up
 * each option there and runs its closure, whose usage_error it turns into a printed line and a
 * status. Targets are captured by reference, so they must outlive parse(), and they keep the
 * caller's initial value when their option is not given. Declarations and positional limits have
 * to be in place before parse() runs.
 */
#include "base/command_line.h"

#include "base/numbers.h"

#include <cmath>
#include <iostream>

namespace base {
namespace {

// Judges by the character after the dash alone, so "-5x" is positional too, while "-inf" counts as
// an option. "--" passes as an option so that parse() gets to handle it.
bool looks_like_option(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char second = arg[1];
    return !((second >= '0' && second <= '9') || second == '.');  // -5, -.5: numbers
}

}  // namespace

std::string_view toolkit_version() { return TOOLKIT_VERSION; }

usage_error option_error(std::string_view option, std::string_view what, std::string_view value) {
    // The value goes through printable(), so a line break inside it shows as \n and the message
    // stays on one line.
    return usage_error("option '" + std::string(option) + "' needs " + std::string(what) + ", not '" +
                       printable(value) + "'");
}

std::int64_t integer_value(std::string_view option, std::string_view value, std::int64_t least, std::int64_t most,
                           std::string_view also) {
    // Both bounds are inclusive. The words in `also` are not accepted here: a caller that allows
    // them must test for them before calling.
    const std::optional<std::int64_t> number = parse_integer(value);
    if (number && *number >= least && *number <= most) return *number;
    const std::string range = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    // With `also` = "'auto'" and the range 1 to 8, the message asks for "'auto' or a whole number
    // from 1 to 8".
    throw option_error(option, also.empty() ? range : std::string(also) + " or " + range, value);
}

double number_value(std::string_view option, std::string_view value, double least, double most) {
    const std::optional<double> number = parse_double(value);
    // The comparisons already reject NaN; isfinite() matters when a bound is itself infinite,
    // which would otherwise let infinity through.
    if (number && std::isfinite(*number) && *number >= least && *number <= most) return *number;
    throw option_error(option, "a number from " + shortest_decimal(least) + " to " + shortest_decimal(most), value);
}

CommandLine::CommandLine(std::string program, std::string synopsis, std::string description)
    : program_(std::move(program)), synopsis_(std::move(synopsis)), description_(std::move(description)) {}

void CommandLine::flag(std::string name, std::string help, bool& target) {
    // A flag can only switch its target on; giving it twice changes nothing further.
    flag(std::move(name), std::move(help), [&target] { target = true; });
}

void CommandLine::flag(std::string name, std::string help, std::function<void()> on_set) {
    // The empty value name is what marks a flag for parse() and help_text(). parse() then passes
    // an empty value, which the wrapper drops.
    options_.push_back({std::move(name), {}, std::move(help), [on_set](std::string_view) { on_set(); }});
}

void CommandLine::option(std::string name, std::string value_name, std::string help, std::string& target) {
    option(std::move(name), std::move(value_name), std::move(help),
           [&target](std::string_view value) { target = std::string(value); });
}

void CommandLine::option(std::string name, std::string value_name, std::string help, Setter set) {
    options_.push_back({std::move(name), std::move(value_name), std::move(help), std::move(set)});
}

void CommandLine::integer(std::string name, std::string value_name, std::string help, std::int64_t least,
                          std::int64_t most, std::function<void(std::int64_t)> set) {
    // `name` is copied rather than moved because the closure captures it too, and the two
    // arguments may be evaluated in either order; a move could leave the captured name empty in
    // error messages.
    option(name, std::move(value_name), std::move(help), [name, least, most, set = std::move(set)](std::string_view v) {
        set(integer_value(name, v, least, most));
    });
}

void CommandLine::number(std::string name, std::string value_name, std::string help, double least, double most,
                         std::function<void(double)> set) {
    option(name, std::move(value_name), std::move(help), [name, least, most, set = std::move(set)](std::string_view v) {
        set(number_value(name, v, least, most));
    });
}

void CommandLine::number(std::string name, std::string value_name, std::string help, double& target, double least,
                         double most) {
    number(std::move(name), std::move(value_name), std::move(help), least, most,
           [&target](double value) { target = value; });
}

void CommandLine::choice(std::string name, std::string value_name, std::string help, std::vector<std::string> choices,
                         std::string& target) {
    option(name, std::move(value_name), std::move(help), [name, choices = std::move(choices), &target](std::string_view v) {
        // Matching is exact and case-sensitive. A refused value leaves the target as it was.
        for (const std::string& c : choices)
            if (c == v) {
                target = c;
                return;
            }
        std::string listed;
        for (const std::string& c : choices) listed += (listed.empty() ? "" : ", ") + c;
        throw option_error(name, "one of " + listed, v);
    });
}

void CommandLine::non_empty(std::string name, std::string value_name, std::string help, Setter set) {
    option(name, std::move(value_name), std::move(help), [name, set = std::move(set)](std::string_view v) {
        // "--labels=" arrives here with an empty value, and so does an empty argument after
        // "--labels". Both get the wording parse() uses when the value is absent altogether.
        if (v.empty()) throw usage_error("option '" + name + "' needs a value");
        set(v);
    });
}

void CommandLine::non_empty(std::string name, std::string value_name, std::string help, std::string& target) {
    non_empty(std::move(name), std::move(value_name), std::move(help),
              [&target](std::string_view v) { target = std::string(v); });
}

const CommandLine::Option* CommandLine::find(std::string_view name) const {
    // When a name was declared twice, the first declaration wins. The pointer refers into
    // options_, so another declaration may invalidate it.
    for (const Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

int CommandLine::usage_failure(std::string_view message) const {
    std::cerr << program_ << ": " << message << " (try '" << program_ << " --help')\n";
    return usage_status_;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv) {
    // A second call starts with no positional arguments, but targets set by an earlier call keep
    // their values.
    positional_.clear();
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_done || !looks_like_option(arg)) {
            positional_.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // Splits at the first '=', so "--key=a=b" gives the name "--key" and the value "a=b".
        // Without one, `equals` is npos and substr() returns the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = find(name);
        // Declared options are looked up first, so a program can supply its own --help, -h or
        // --version. The built-in ones return at once: setters of earlier arguments have already
        // run, and later arguments are not examined.
        if (option == nullptr) {
            if (arg == "--help" || arg == "-h") {
                std::cout << help_text();
                return exit_success;
            }
            if (arg == "--version") {
                std::cout << program_ << ' ' << toolkit_version() << '\n';
                return exit_success;
            }
            return usage_failure("unknown option '" + std::string(name) + "'");
        }
        std::string_view value;
        if (option->value_name.empty()) {
            // Even "--quiet=" is refused: the '=' counts, not the length of what follows.
            if (equals != std::string_view::npos)
                return usage_failure("option '" + option->name + "' takes no value");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so "--offset -5" works and "--out
            // --quiet" stores "--quiet". Advancing `i` keeps it from being parsed again.
            value = argv[++i];
        } else {
            return usage_failure("option '" + option->name + "' needs a value");
        }
        // Only usage_error is turned into a status here; another exception from a setter leaves
        // parse().
        try {
            option->set(value);
        } catch (const usage_error& e) {
            return usage_failure(e.what());
        }
    }
    if (positional_.size() < min_positionals_)
        return usage_failure("missing argument: " + std::to_string(min_positionals_) + " needed, " +
                             std::to_string(positional_.size()) + " given");
    // With a maximum of 2 and five arguments, those at indexes 2 to 4 are warned about and
    // dropped. The default maximum is 0, so a program that declares no positionals ignores them
    // all. npos is never exceeded.
    if (positional_.size() > max_positionals_) {
        for (std::size_t i = max_positionals_; i < positional_.size(); ++i)
            warn(program_, "ignoring extra argument '" + printable(positional_[i]) + "'");
        positional_.resize(max_positionals_);
    }
    return std::nullopt;
}

std::string CommandLine::help_text() const {
    std::string text = "usage: " + program_ + (synopsis_.empty() ? "" : " " + synopsis_) + "\n";
    if (!description_.empty()) text += description_ + (description_.back() == '\n' ? "" : "\n");
    text += "\noptions:\n";
    auto add = [&](const std::string& left, const std::string& help) {
        std::string line = "  " + left;
        // Help starts in column 24. "  --quiet" has 9 characters and gets 15 spaces; an entry that
        // already fills 24 or more puts its help on the next line, indented equally.
        if (line.size() < 24) line.resize(24, ' ');
        else line += "\n" + std::string(24, ' ');
        std::string indented;
        for (const char c : help) {
            indented += c;
            // Further lines of a multi-line help text line up under the first.
            if (c == '\n') indented += std::string(24, ' ');
        }
        text += line + indented + "\n";
    };
    for (const Option& o : options_) add(o.value_name.empty() ? o.name : o.name + " " + o.value_name, o.help);
    add("-h, --help", "print this text and exit");
    add("--version", "print the program's name and version and exit");
    if (!epilogue_.empty()) text += "\n" + epilogue_ + (epilogue_.back() == '\n' ? "" : "\n");
    return text;
}

}  // namespace base
