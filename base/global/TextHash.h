// The 28-bit ELF hash of a text, raw or with A-Z folded to a-z, and the ASCII
// fold table; inline so that table look-ups hash without a call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace base::global {

namespace detail {

constexpr std::array<unsigned char, 256> MakeAsciiFold() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>((i >= 'A' && i <= 'Z') ? i + 32 : i);
    return table;
}

// Byte i with A-Z turned to a-z; every other byte unchanged.
inline constexpr std::array<unsigned char, 256> kAsciiFold = MakeAsciiFold();

// The ELF step, h = (h << 4) + c and the top nibble folded into bits 4-7,
// kept as s = h << 4: the top nibble the mask would clear is shifted out by
// the next step anyway, and the shift of the next step is done at once, which
// shortens the chain of dependent operations per byte.
template <bool bFold>
inline uint32_t ElfHash(const char* pText, size_t* pLength = nullptr) {
    uint32_t s = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    for (; *p; ++p) {
        uint32_t x = s + (bFold ? kAsciiFold[*p] : *p);
        s = (x << 4) ^ ((x >> 20) & 0xF00u);
    }
    if (pLength) *pLength = size_t(p - reinterpret_cast<const unsigned char*>(pText));
    return (s >> 4) & 0x0FFFFFFFu;
}

// Both ELF hashes of a text in one pass, raw and with A-Z folded; the text's
// length into *pLength.
inline void ElfHashBoth(const char* pText, uint32_t* pRaw, uint32_t* pFolded, size_t* pLength) {
    uint32_t s = 0;
    uint32_t f = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    for (; *p; ++p) {
        uint32_t x = s + *p;
        uint32_t y = f + kAsciiFold[*p];
        s = (x << 4) ^ ((x >> 20) & 0xF00u);
        f = (y << 4) ^ ((y >> 20) & 0xF00u);
    }
    *pLength = size_t(p - reinterpret_cast<const unsigned char*>(pText));
    *pRaw = (s >> 4) & 0x0FFFFFFFu;
    *pFolded = (f >> 4) & 0x0FFFFFFFu;
}

// Eight bytes with A-Z turned to a-z (bytes of 0x80 and above unchanged).
inline uint64_t FoldWord(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t heptets = w & (0x7F * kOnes);
    uint64_t upper = ((heptets + (0x80 - 'A') * kOnes) ^ (heptets + (0x80 - 'Z' - 1) * kOnes)) & ~w & (0x80 * kOnes);
    return w | (upper >> 2);
}

// Whether n bytes of a and b are equal without regard to ASCII letter case,
// eight at a time; the same answer as comparing byte by byte through kAsciiFold.
inline bool EqualsFolded(const char* a, const char* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t wa, wb;
        __builtin_memcpy(&wa, a + i, 8);
        __builtin_memcpy(&wb, b + i, 8);
        if (wa != wb && FoldWord(wa) != FoldWord(wb)) return false;
    }
    if (i == n) return true;
    uint64_t wa = 0, wb = 0;
    __builtin_memcpy(&wa, a + i, n - i);
    __builtin_memcpy(&wb, b + i, n - i);
    return wa == wb || FoldWord(wa) == FoldWord(wb);
}

}  // namespace detail

// The 28-bit ELF hash of the raw bytes; 0 for null.
inline uint32_t ElfHashText(const char* pText) { return pText ? detail::ElfHash<false>(pText) : 0; }

// The 28-bit ELF hash of the bytes with A-Z folded to a-z; 0 for null.
inline uint32_t ElfHashTextFolded(const char* pText) { return pText ? detail::ElfHash<true>(pText) : 0; }

}  // namespace base::global
