// CRC-32 of a byte run, the key of interned ids, pack tables and the table of
// contents. Header-only so that tools can use it without linking the library.
#pragma once

#include <array>
#include <cstdint>

namespace base::global {

namespace detail {

// The standard 256-entry table of the reflected polynomial 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

}  // namespace detail

// CRC-32 of uLength bytes, started at 0xFFFFFFFF and returned WITHOUT the final
// inversion (the complement of the common checksum); no bytes give 0xFFFFFFFF.
inline uint32_t ComputeCrc32(uint32_t uLength, const void* pBytes) {
    const unsigned char* p = static_cast<const unsigned char*>(pBytes);
    uint32_t crc = 0xFFFFFFFFu;
    if (p == nullptr) return crc;
    for (uint32_t i = 0; i < uLength; ++i) crc = (crc >> 8) ^ detail::kCrc32Table[(crc ^ p[i]) & 0xFFu];
    return crc;
}

}  // namespace base::global
