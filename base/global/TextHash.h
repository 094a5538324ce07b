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
[[gnu::always_inline]] inline uint32_t ElfStep(uint32_t s, uint32_t c) {
    const uint32_t x = s + c;
    return (x << 4) ^ ((x >> 20) & 0xF00u);
}

// The hash byte by byte.
template <bool bFold>
inline uint32_t ElfHashBytes(const char* pText, size_t* pLength) {
    uint32_t s = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    for (; *p; ++p) s = ElfStep(s, bFold ? kAsciiFold[*p] : *p);
    if (pLength) *pLength = size_t(p - reinterpret_cast<const unsigned char*>(pText));
    return (s >> 4) & 0x0FFFFFFFu;
}

inline uint64_t FoldWord(uint64_t w);

// The hash eight bytes at a time: aligned words (a word never crosses a page,
// so the bytes read past the end are readable), letter case folded per word,
// the steps fed from the register; the same result as ElfHashBytes. The
// address sanitizer does not check these reads: the last word goes past the text.
template <bool bFold>
[[gnu::no_sanitize_address]] inline uint32_t ElfHash(const char* pText, size_t* pLength = nullptr) {
#if !defined(__x86_64__)
    return ElfHashBytes<bFold>(pText, pLength);
#else
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uintptr_t at = reinterpret_cast<uintptr_t>(pText);
    const char* pWord = reinterpret_cast<const char*>(at & ~uintptr_t(7));
    const unsigned shift = unsigned(at & 7) * 8;
    // The first word without the bytes before the text; the bytes shifted in
    // at the top are no zeros of the text.
    uint64_t w;
    __builtin_memcpy(&w, pWord, 8);
    w >>= shift;
    uint64_t valid = ~uint64_t(0) >> shift;
    uint32_t s = 0;
    size_t length = 0;
    for (;;) {
        const uint64_t zeros = (w - kOnes) & ~w & kHighs & valid;
        if (bFold) w = FoldWord(w);
        if (zeros != 0) {
            // The lowest zero byte ends the text (the bit trick is exact for the lowest one).
            const unsigned n = unsigned(__builtin_ctzll(zeros)) / 8;
            for (unsigned i = 0; i < n; ++i, w >>= 8) s = ElfStep(s, uint32_t(w & 0xFF));
            length += n;
            break;
        }
        const unsigned n = valid == ~uint64_t(0) ? 8 : unsigned(__builtin_popcountll(valid)) / 8;
        if (n == 8) {
            s = ElfStep(s, uint32_t(w & 0xFF));
            s = ElfStep(s, uint32_t((w >> 8) & 0xFF));
            s = ElfStep(s, uint32_t((w >> 16) & 0xFF));
            s = ElfStep(s, uint32_t((w >> 24) & 0xFF));
            s = ElfStep(s, uint32_t((w >> 32) & 0xFF));
            s = ElfStep(s, uint32_t((w >> 40) & 0xFF));
            s = ElfStep(s, uint32_t((w >> 48) & 0xFF));
            s = ElfStep(s, uint32_t(w >> 56));
        } else {
            for (unsigned i = 0; i < n; ++i, w >>= 8) s = ElfStep(s, uint32_t(w & 0xFF));
        }
        length += n;
        pWord += 8;
        __builtin_memcpy(&w, pWord, 8);
        valid = ~uint64_t(0);
    }
    if (pLength) *pLength = length;
    return (s >> 4) & 0x0FFFFFFFu;
#endif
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
// eight at a time (the last word overlapping the one before, so no read goes
// past the n bytes); the same answer as comparing byte by byte through kAsciiFold.
inline bool EqualsFolded(const char* a, const char* b, size_t n) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i] &&
                kAsciiFold[static_cast<unsigned char>(a[i])] != kAsciiFold[static_cast<unsigned char>(b[i])])
                return false;
        return true;
    }
    uint64_t wa, wb;
    for (size_t i = 0; i + 8 < n; i += 8) {
        __builtin_memcpy(&wa, a + i, 8);
        __builtin_memcpy(&wb, b + i, 8);
        if (wa != wb && FoldWord(wa) != FoldWord(wb)) return false;
    }
    __builtin_memcpy(&wa, a + n - 8, 8);
    __builtin_memcpy(&wb, b + n - 8, 8);
    return wa == wb || FoldWord(wa) == FoldWord(wb);
}

}  // namespace detail

// The 28-bit ELF hash of the raw bytes; 0 for null.
inline uint32_t ElfHashText(const char* pText) { return pText ? detail::ElfHash<false>(pText) : 0; }

// The 28-bit ELF hash of the bytes with A-Z folded to a-z; 0 for null.
inline uint32_t ElfHashTextFolded(const char* pText) { return pText ? detail::ElfHash<true>(pText) : 0; }

}  // namespace base::global
