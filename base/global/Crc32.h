// CRC-32 of a byte run, the key of interned ids, pack tables and the table of
// contents. Header-only so that tools can use it without linking the library.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Slicing tables: entry [k][i] is the crc of byte i followed by k zero bytes,
// so eight bytes are folded in with eight independent look-ups.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrc32Slices() {
    std::array<std::array<uint32_t, 256>, 8> slices{};
    slices[0] = MakeCrc32Table();
    for (int k = 1; k < 8; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = slices[k - 1][i];
            slices[k][i] = (c >> 8) ^ slices[0][c & 0xFFu];
        }
    }
    return slices;
}

inline constexpr std::array<std::array<uint32_t, 256>, 8> kCrc32Slices = MakeCrc32Slices();

}  // namespace detail

// CRC-32 of uLength bytes, started at 0xFFFFFFFF and returned WITHOUT the final
// inversion (the complement of the common checksum); no bytes give 0xFFFFFFFF.
inline uint32_t ComputeCrc32(uint32_t uLength, const void* pBytes) {
    const unsigned char* p = static_cast<const unsigned char*>(pBytes);
    uint32_t crc = 0xFFFFFFFFu;
    if (p == nullptr) return crc;
    const auto& t = detail::kCrc32Slices;
    for (; std::endian::native == std::endian::little && uLength >= 8; uLength -= 8, p += 8) {
        // Little-endian words: the first byte is the lowest.
        uint32_t lo = 0, hi = 0;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= crc;
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    if (std::endian::native == std::endian::little && uLength >= 4) {
        uint32_t lo = 0;
        std::memcpy(&lo, p, 4);
        lo ^= crc;
        crc = t[3][lo & 0xFFu] ^ t[2][(lo >> 8) & 0xFFu] ^ t[1][(lo >> 16) & 0xFFu] ^ t[0][lo >> 24];
        uLength -= 4;
        p += 4;
    }
    for (; uLength > 0; --uLength, ++p) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFFu];
    return crc;
}

}  // namespace base::global
