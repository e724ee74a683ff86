#pragma once
// HTK parameter files of any vector size (USER and every other kind of
// uncompressed 4-byte values), read with all the values of each frame: the
// header's sampSize decides the width, its sampPeriod the frame period.
#include "spotter/frame_table.h"

#include <string>
#include <string_view>

namespace spotter {

// Errors (htk_error) name the file: a header that is not one of such a file,
// a compressed kind, a body shorter than the frames announced.
frame_table parse_htk_frames(std::string_view bytes, const std::string& name);

// Whether the first 12 bytes of a file of `file_bytes` bytes (-1: unknown)
// make a header parse_htk_frames takes.
bool looks_like_htk_frames(std::string_view first_bytes, std::int64_t file_bytes);

}  // namespace spotter
