#pragma once
// Reading and writing through an open descriptor, the one place where the
// toolkit loops over read(2) and write(2): both go on after a signal
// interrupts them and after a short transfer.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// Appends to `bytes` up to `want` bytes read from `fd` (std::string::npos:
// everything up to the end of the input), fewer only at the end of the
// input, and returns how many came. A caller that knows the size reserves
// it (plus one byte, to see the end) in `bytes` beforehand, so that the
// bytes are read in one go. Errors: "cannot read NAME: REASON".
std::size_t read_up_to(int fd, std::string& bytes, std::size_t want, const std::filesystem::path& name);

// Writes all of `data` to `fd`. Errors: "WHAT NAME: REASON".
void write_all(int fd, std::string_view data, std::string_view what, const std::filesystem::path& name);

}  // namespace base
