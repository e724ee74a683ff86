#include "base/command_line.h"

#include <iostream>

namespace base {
namespace {

bool looks_like_option(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char second = arg[1];
    return !((second >= '0' && second <= '9') || second == '.');  // -5, -.5: numbers
}

}  // namespace

std::string_view toolkit_version() { return TOOLKIT_VERSION; }

CommandLine::CommandLine(std::string program, std::string synopsis, std::string description)
    : program_(std::move(program)), synopsis_(std::move(synopsis)), description_(std::move(description)) {}

void CommandLine::flag(std::string name, std::string help, bool& target) {
    flag(std::move(name), std::move(help), [&target] { target = true; });
}

void CommandLine::flag(std::string name, std::string help, std::function<void()> on_set) {
    options_.push_back({std::move(name), {}, std::move(help), [on_set](std::string_view) { on_set(); }});
}

void CommandLine::option(std::string name, std::string value_name, std::string help, std::string& target) {
    option(std::move(name), std::move(value_name), std::move(help),
           [&target](std::string_view value) { target = std::string(value); });
}

void CommandLine::option(std::string name, std::string value_name, std::string help, Setter set) {
    options_.push_back({std::move(name), std::move(value_name), std::move(help), std::move(set)});
}

const CommandLine::Option* CommandLine::find(std::string_view name) const {
    for (const Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

int CommandLine::usage_failure(std::string_view message) const {
    std::cerr << program_ << ": " << message << " (try '" << program_ << " --help')\n";
    return usage_status_;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv) {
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
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = find(name);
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
            if (equals != std::string_view::npos)
                return usage_failure("option '" + option->name + "' takes no value");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return usage_failure("option '" + option->name + "' needs a value");
        }
        try {
            option->set(value);
        } catch (const usage_error& e) {
            return usage_failure(e.what());
        }
    }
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
        if (line.size() < 24) line.resize(24, ' ');
        else line += "\n" + std::string(24, ' ');
        std::string indented;
        for (const char c : help) {
            indented += c;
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
