/*
 * Reads uncompressed HTK parameter files with all the values of each frame, however wide, into one
 * flat table. Both entry points go through parse and then problem, so recognising a file and
 * reading it follow the same header rules. Unlike the twelve-coefficient reader, this one fills in
 * no missing frames.
 */
#include "spotter/htk_frames.h"

#include "spotter/htk_file.h"

namespace spotter {
namespace {

struct header_fields {
    std::int32_t samples, period;
    std::uint16_t samp_size, kind;
};

// Reads 12 bytes unchecked; both callers test the length first.
header_fields parse(std::string_view b) {
    const auto* u = reinterpret_cast<const unsigned char*>(b.data());
    return {be32_to_int(u), be32_to_int(u + 4), base::read_big_endian<std::uint16_t>(u + 8),
            base::read_big_endian<std::uint16_t>(u + 10)};
}

// Empty when the header describes frames of 4-byte values that the file holds.
std::string problem(const header_fields& h, std::int64_t file_bytes) {
    // Zero needs its own test, as 0 % 4 is 0 and the size divides below.
    if (h.samp_size == 0 || h.samp_size % 4 != 0)
        return "sampSize " + std::to_string(h.samp_size) + " is not a whole number of 4-byte values";
    if (h.kind & 0x0400) return "parameter kind " + htk_kind_name(h.kind) + " holds compressed values";
    // Must be refused here, since the count is later cast to an unsigned size.
    if (h.samples < 0) return "negative frame count " + std::to_string(h.samples) + " in the header";
    if (h.period <= 0) return "sampPeriod " + std::to_string(h.period) + " is not a positive period";
    // With sampSize 156, a file of 1000 bytes holds 988 / 156 = 6 whole frames: a header
    // announcing 7 is refused, one announcing 6 passes and the 52 bytes left over are ignored.
    if (file_bytes >= 0 && (file_bytes - htk_header_bytes) / h.samp_size < h.samples)
        return "header announces " + std::to_string(h.samples) + " frames of " + std::to_string(h.samp_size) +
               " bytes but the file holds only " + std::to_string((file_bytes - htk_header_bytes) / h.samp_size);
    return {};
}

}  // namespace

bool looks_like_htk_frames(std::string_view first_bytes, std::int64_t file_bytes) {
    return first_bytes.size() >= std::size_t(htk_header_bytes) && problem(parse(first_bytes), file_bytes).empty();
}

frame_table parse_htk_frames(std::string_view bytes, const std::string& name) {
    if (bytes.size() < std::size_t(htk_header_bytes))
        throw htk_error(name + ": " + std::to_string(bytes.size()) + " bytes, shorter than the header of an HTK "
                        "parameter file");
    const header_fields h = parse(bytes);
    if (const std::string why = problem(h, std::int64_t(bytes.size())); !why.empty())
        throw htk_error(name + ": " + why);
    frame_table table;
    table.width = h.samp_size / 4;
    table.period = h.period;
    // The count has been checked against the bytes present, so a corrupt header cannot cause a
    // huge allocation.
    table.values.resize(std::size_t(h.samples) * std::size_t(table.width));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + htk_header_bytes;
    for (std::size_t i = 0; i < table.values.size(); ++i) table.values[i] = be32_to_float(in + 4 * i);
    return table;
}

}  // namespace spotter
