#pragma once
// How many samples (per channel) the header of an audio file promises, for
// the formats whose header states it plainly and whose shortfall libsndfile
// hides by counting what is there: WAV (RIFF and RIFX) and AIFF. Other
// formats are left to libsndfile's own count.
#include <cstdint>
#include <optional>
#include <string_view>

namespace spotter {

// The bytes a header is looked for in: the header chunks of any real file
// lie within them.
constexpr std::size_t audio_header_bytes = std::size_t{1} << 16;

// nullopt when `head` (the file's first bytes) is not a WAV or AIFF header,
// the data is not found in it, or its length is marked as unknown, as
// streaming recorders mark it.
std::optional<std::int64_t> promised_samples(std::string_view head);

}  // namespace spotter
