#include "spotter/htk_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

std::int32_t be32_to_int(const unsigned char* bytes) {
    const std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                            (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    return static_cast<std::int32_t>(u);
}

float be32_to_float(const unsigned char* bytes) {
    const std::uint32_t u = static_cast<std::uint32_t>(be32_to_int(bytes));
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

namespace {

// The 4 bytes at `offset`, with zero bytes standing in for any the data lacks.
std::array<unsigned char, 4> unit_at(std::string_view bytes, std::size_t offset) {
    std::array<unsigned char, 4> unit{};
    if (offset < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(4, bytes.size() - offset);
        std::memcpy(unit.data(), bytes.data() + offset, n);
    }
    return unit;
}

void warn(std::vector<std::string>* warnings, std::string text) {
    if (warnings) warnings->push_back(std::move(text));
}

}  // namespace

feature_seq read_htk_bytes(std::string_view bytes, const std::string& name,
                           std::vector<std::string>* warnings) {
    feature_seq seq;
    seq.frames = be32_to_int(unit_at(bytes, 0).data());
    if (seq.frames < 0)
        throw htk_error(name + ": negative frame count " + std::to_string(seq.frames) + " in the header");

    const std::int64_t data_bytes = std::max<std::int64_t>(0, std::int64_t(bytes.size()) - htk_header_bytes);
    const std::int64_t whole_frames = data_bytes / htk_frame_bytes;
    if (seq.frames - whole_frames > htk_max_missing_frames)
        throw htk_error(name + ": header announces " + std::to_string(seq.frames) +
                        " frames but the file holds only " + std::to_string(whole_frames));

    if (bytes.size() < std::size_t(htk_header_bytes)) {
        warn(warnings, name + ": file ends inside its " + std::to_string(htk_header_bytes) +
                           "-byte header; the missing bytes read as zeros");
    } else {
        const unsigned samp_size = (unsigned{static_cast<unsigned char>(bytes[8])} << 8) |
                                   static_cast<unsigned char>(bytes[9]);
        if (samp_size != htk_frame_bytes)
            warn(warnings, name + ": sampSize is " + std::to_string(samp_size) +
                               ", not 48; read as 12 coefficients per frame anyway");
    }
    if (data_bytes < std::int64_t(seq.frames) * htk_frame_bytes)
        warn(warnings, name + ": holds " + std::to_string(whole_frames) + " whole frames of the " +
                           std::to_string(seq.frames) + " its header announces; the missing values read as 0");

    const std::size_t values = std::size_t(seq.frames) * coefs_per_frame;
    seq.coefs.resize(values);
    for (std::size_t i = 0; i < values; ++i)
        seq.coefs[i] = be32_to_float(unit_at(bytes, htk_header_bytes + 4 * i).data());
    return seq;
}

feature_seq read_htk_file(std::istream& in, const std::string& name, std::vector<std::string>* warnings) {
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw htk_error(name + ": read error");
    return read_htk_bytes(bytes, name, warnings);
}

feature_seq read_htk_file(const std::string& path, std::vector<std::string>* warnings) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw htk_error("cannot open " + path + ": is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw htk_error("cannot open " + path + ": " + std::strerror(errno));
    return read_htk_file(in, path, warnings);
}
