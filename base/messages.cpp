/*
 * Keeps the program name that messages begin with, builds file errors from an errno value, and
 * converts text to and from a one-line escaped form. The name is empty until set_program_name
 * runs, so that call belongs before the first message.
 */
#include "base/messages.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace base {
namespace {

// The static is created on first use, so it is ready even during the start-up of other static
// objects.
std::string& name_of_program() {
    static std::string name;
    return name;
}

}  // namespace

void set_program_name(std::string_view name) { name_of_program() = std::string(name); }

const std::string& program_name() { return name_of_program(); }

file_error system_error(std::string_view what, const std::filesystem::path& path, int error) {
    std::string message(what);
    message += ' ';
    message += path.string();
    message += ": ";
    message += std::strerror(error);
    return file_error(message);
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the conversion, bytes from 0x80 up would compare as negative
        // and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        // `continue` moves on to the next character of the loop, past the code after the switch.
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        case '\r': out += "\\r"; continue;
        case '\0': out += "\\0"; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        // Other control bytes become four characters, such as \x1b, which with the terminating
        // null fill `hex`. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
        if (byte < 0x20 || byte == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses printable(). A lone backslash at the end, an unknown escape or a malformed \x gives
// nullopt.
std::optional<std::string> unprintable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                unsigned value = 0;
                // `i` stands on the 'x', and two digits must follow: in "\x1b" the size is 4 and
                // `i` is 1, which leaves exactly 3.
                if (text.size() - i < 3) return std::nullopt;
                const auto result = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
                // from_chars stops at the first character that is not a hex digit, so "\x1g" ends
                // early and is refused.
                if (result.ptr != text.data() + i + 3) return std::nullopt;
                out += char(value);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

void warn(std::string_view program, std::string_view text) {
    std::cerr << program << ": warning: " << text << '\n';
}

void warn(std::string_view text) { warn(program_name(), text); }

}  // namespace base
