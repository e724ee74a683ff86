#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace labels {

// The text as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 with its
// byte-order mark (either byte order) or recognised without one is
// converted, anything else is taken as it is. Throws base::format_error
// naming `name` for malformed UTF-16.
std::string to_utf8(std::string_view bytes, const std::string& name);

enum class ByteOrder { little_endian, big_endian };

// UTF-16 without a byte-order mark, as some tools write it: text that begins
// with ASCII characters, each with a zero byte beside it. A Praat text file
// begins so ("File type", a quote), and no 8-bit text holds zero bytes.
std::optional<ByteOrder> utf16_without_mark(std::string_view bytes) noexcept;

}  // namespace labels
