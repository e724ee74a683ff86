#pragma once
// Writes HTK parameter files (12 coefficients a frame, sampSize 48) for
// tests, sample data and benchmarks; korvid itself only reads them.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

inline void append_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

// Header (nSamples, sampPeriod 100000, sampSize, parmKind MFCC) and frames.
inline std::string htk_bytes(const std::vector<float>& coefs, std::int32_t frames, std::uint16_t samp_size = 48) {
    std::string out;
    append_be32(out, std::uint32_t(frames));
    append_be32(out, 100000);
    out.push_back(char(samp_size >> 8));
    out.push_back(char(samp_size & 0xff));
    out.push_back(0);
    out.push_back(6);
    for (float f : coefs) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        append_be32(out, u);
    }
    return out;
}

inline void write_htk(const std::string& path, const std::vector<float>& coefs) {
    std::ofstream out(path, std::ios::binary);
    out << htk_bytes(coefs, std::int32_t(coefs.size() / 12));
    if (!out) throw std::runtime_error("cannot write " + path);
}
