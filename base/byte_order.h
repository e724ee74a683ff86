/*
 * Values move between memory and type T through memcpy, so the byte pointer needs no particular
 * alignment, and byte_swapped reverses them when the requested order is not the machine's. Callers
 * of the readers must have sizeof(T) bytes available at the pointer.
 */
#pragma once
// Fixed-width numbers in a given byte order, from and to raw bytes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace base {

template <typename T>
T byte_swapped(T value) noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Each pass swaps a mirrored pair: the four bytes 12 34 56 78 become 78 56 34 12 after two
    // passes. A one-byte T makes no pass and comes back unchanged.
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
T read_little_endian(const unsigned char* bytes) noexcept {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return std::endian::native == std::endian::little ? value : byte_swapped(value);
}

template <typename T>
T read_big_endian(const unsigned char* bytes) noexcept {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return std::endian::native == std::endian::big ? value : byte_swapped(value);
}

template <typename T>
void append_little_endian(std::string& out, T value) {
    if constexpr (std::endian::native != std::endian::little) value = byte_swapped(value);
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
void append_big_endian(std::string& out, T value) {
    if constexpr (std::endian::native != std::endian::big) value = byte_swapped(value);
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace base
