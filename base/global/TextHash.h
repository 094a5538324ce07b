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

}  // namespace detail

// The 28-bit ELF hash of the raw bytes; 0 for null.
inline uint32_t ElfHashText(const char* pText) { return pText ? detail::ElfHash<false>(pText) : 0; }

// The 28-bit ELF hash of the bytes with A-Z folded to a-z; 0 for null.
inline uint32_t ElfHashTextFolded(const char* pText) { return pText ? detail::ElfHash<true>(pText) : 0; }

}  // namespace base::global
