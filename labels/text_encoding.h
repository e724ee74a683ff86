#pragma once
#include <string>
#include <string_view>

namespace labels {

// The text as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 with its
// byte-order mark (either byte order) is converted, anything else is taken
// as it is. Throws std::runtime_error naming `name` for malformed UTF-16.
std::string to_utf8(std::string_view bytes, const std::string& name);

}  // namespace labels
