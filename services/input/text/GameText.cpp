// The game-text conversions.
#include "services/input/text/GameText.h"

#include <cstdint>
#include <cstdio>

namespace {

// Start of the block the marker bytes 1 to 9 encode; the "@[" form starts here.
constexpr uint32_t kKanaBlock = 0x3000;
// WideToGameText writes units from here up in the "@[" form, units from kKanaBlock up to here as a
// marker and a byte, and lower ones as a single byte.
constexpr uint32_t kEscapeFrom = 0x4E00;
// Marker bytes are 1 to 9; the code form spans 8 bytes ("@[" + 5 digits + "]").
constexpr unsigned char kMarkerEnd = 10;
constexpr size_t kEscapeLength = 8;
// The code of the "@[" form is read from this byte on, up to its "]".
constexpr size_t kEscapeDigitsAt = 3;

// Appends bytes to a bounded output, a whole character or nothing.
class COut {
public:
    // Terminates the output at once, so a conversion that appends nothing still leaves an empty
    // text.
    COut(char* pOut, size_t uSize) : m_pOut(pOut), m_uSize(uSize) {
        if (m_pOut != nullptr && m_uSize > 0) m_pOut[0] = 0;
    }
    // False (nothing written) when the character and the terminator do not fit.
    bool Put(const unsigned char* pBytes, size_t uCount) {
        // The extra 1 keeps room for the terminator. With a size of 4, a three-byte character fits
        // at length 0 (0 + 3 + 1 = 4) and the next character is refused. A null output refuses
        // everything, so its length stays 0.
        if (m_pOut == nullptr || m_uLength + uCount + 1 > m_uSize) return false;
        for (size_t i = 0; i < uCount; ++i) m_pOut[m_uLength++] = static_cast<char>(pBytes[i]);
        m_pOut[m_uLength] = 0;
        return true;
    }
    size_t Length() const { return m_uLength; }

private:
    char* m_pOut;
    size_t m_uSize;
    size_t m_uLength = 0;
};

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code of an "@[" group at p (kEscapeLength bytes are there): the
// hexadecimal digits from kEscapeDigitsAt on, up to the group's "]".
uint32_t EscapeCode(const unsigned char* p) {
    uint32_t uValue = 0;
    // Reads at most the four digits at indexes 3 to 6. The digit at index 2 is skipped, as it is 0
    // for any 16-bit unit: "@[04e00]" gives 4, e, 0, 0 and so 0x4E00.
    for (size_t i = kEscapeDigitsAt; i + 1 < kEscapeLength; ++i) {
        const int iDigit = HexDigit(p[i]);
        if (iDigit < 0) break;
        uValue = uValue * 16 + static_cast<uint32_t>(iDigit);
    }
    return uValue;
}

// True when at least n bytes follow p before the terminator.
bool HasBytesAfter(const unsigned char* p, size_t n) {
    // Stops at the first 0, so nothing beyond the terminator is read even when n reaches past the
    // end.
    for (size_t i = 1; i <= n; ++i)
        if (p[i] == 0) return false;
    return true;
}

}  // namespace

// A null text (a missing string of data or of a dialog) converts to the empty text.
size_t GameTextToUtf8(const char* szText, char* pOut, size_t uOutSize) {
    // Built before the null check, so a null text also leaves a terminated, empty output.
    COut out(pOut, uOutSize);
    if (szText == nullptr) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szText);
    while (*p != 0) {
        unsigned char aBytes[3];
        size_t uCount = 0;
        size_t uTaken = 1;
        if (*p >= 0x80) {
            // The byte value itself becomes the code point, split into its top two and low six
            // bits: 0xE9 gives 0xC3 0xA9.
            aBytes[0] = static_cast<unsigned char>(0xC0 | (*p >> 6));
            aBytes[1] = static_cast<unsigned char>(0x80 | (*p & 0x3F));
            uCount = 2;
        } else if (*p < kMarkerEnd) {
            // A marker with nothing after it ends the conversion; taking two bytes here would step
            // over the terminator.
            if (p[1] == 0) break;
            // The second byte is stored one higher than the low byte of its code, which keeps 0
            // out of the text. A byte of 0x43 gives uLow 0x42 and the output E3 81 82, which is
            // U+3042.
            const unsigned uLow = static_cast<unsigned>(p[1]) - 1;
            aBytes[0] = 0xE3;
            aBytes[1] = static_cast<unsigned char>(0x80 | (uLow >> 6));
            aBytes[2] = static_cast<unsigned char>(0x80 | (uLow & 0x3F));
            uCount = 3;
            uTaken = 2;
        } else if (*p == '@') {
            if (HasBytesAfter(p, kEscapeLength - 1)) {
                const uint32_t v = EscapeCode(p);
                // Three-byte UTF-8 from four, six and six bits: 0x4E00 gives E4 B8 80.
                aBytes[0] = static_cast<unsigned char>(0xE0 | ((v >> 12) & 0x0F));
                aBytes[1] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
                aBytes[2] = static_cast<unsigned char>(0x80 | (v & 0x3F));
                uCount = 3;
                uTaken = kEscapeLength;
            }
        } else {
            aBytes[0] = *p;
            uCount = 1;
        }
        // Stops at the first character that does not fit instead of trying later, shorter ones, so
        // the output is an unbroken beginning of the text.
        if (uCount > 0 && !out.Put(aBytes, uCount)) break;
        p += uTaken;
    }
    return out.Length();
}

size_t Utf8ToGameText(const char* szText, char* pOut, size_t uOutSize) {
    COut out(pOut, uOutSize);
    if (szText == nullptr) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szText);
    while (*p != 0) {
        unsigned char aBytes[2];
        size_t uCount = 0;
        size_t uTaken = 1;
        if (*p < 0x80) {
            aBytes[0] = *p;
            uCount = 1;
        } else if (*p < 0xC0) {
            // A lone continuation byte.
        } else if (*p < 0xE0) {
            // A sequence cut short by the terminator ends the conversion, since skipping its full
            // length would run past the end of the text.
            if (p[1] == 0) break;
            // The cast keeps the low eight bits, which drops the lead byte's marker bits: C3 A9
            // gives 0xE9.
            aBytes[0] = static_cast<unsigned char>((*p << 6) | (p[1] & 0x3F));
            // U+0100 (C4 80) would become a 0 byte and end the text early, so it is left out.
            uCount = aBytes[0] != 0 ? 1 : 0;
            uTaken = 2;
        } else {
            if (p[1] == 0 || p[2] == 0) break;
            uTaken = 3;
            if (*p == 0xE3) {
                aBytes[0] = 1;
                // The inverse of the marker case in GameTextToUtf8: E3 81 82 has the low byte 0x42
                // and is stored as 1, 0x43. A low byte of 0xFF wraps to 0, so U+30FF is left out.
                aBytes[1] = static_cast<unsigned char>(((p[1] << 6) | (p[2] & 0x3F)) + 1);
                uCount = aBytes[1] != 0 ? 2 : 0;
            } else if (*p == 0xE2 && (p[1] & 0x3F) == 2 && (p[2] & 0x3F) == 0x2C) {
                // E2 82 AC is the euro sign, the one character with lead byte E2 that does not
                // become "*".
                aBytes[0] = 0x80;
                uCount = 1;
            } else {
                aBytes[0] = '*';
                uCount = 1;
            }
        }
        if (uCount > 0 && !out.Put(aBytes, uCount)) break;
        p += uTaken;
    }
    return out.Length();
}

size_t GameTextToWide(const char* szText, char16_t* pOut, size_t uOutUnits) {
    if (pOut == nullptr || uOutUnits == 0) return 0;
    pOut[0] = 0;
    if (szText == nullptr) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szText);
    // Bounds the reading separately from the output size; a pair or an "@[" group that crosses
    // this end is not read as one.
    const unsigned char* pEnd = p + kGameTextToWideMaxInput;
    size_t uLength = 0;
    // Keeps one unit free for the terminator written after the loop.
    while (p < pEnd && *p != 0 && uLength + 1 < uOutUnits) {
        uint32_t uUnit = *p;
        size_t uTaken = 1;
        if (*p < kMarkerEnd) {
            if (p[1] == 0 || p + 1 >= pEnd) break;
            uUnit = kKanaBlock | ((static_cast<uint32_t>(p[1]) - 1) & 0xFF);
            uTaken = 2;
        } else if (*p == '@' && p + kEscapeLength <= pEnd && HasBytesAfter(p, kEscapeLength - 1)) {
            uUnit = EscapeCode(p) & 0xFFFF;
            uTaken = kEscapeLength;
        }
        // A group such as "@[00000]" decodes to 0, which would end the result early, so it is
        // skipped.
        if (uUnit != 0) pOut[uLength++] = static_cast<char16_t>(uUnit);
        p += uTaken;
    }
    pOut[uLength] = 0;
    return uLength;
}

size_t WideToGameText(const char16_t* szText, char* pOut, size_t uOutSize) {
    COut out(pOut, uOutSize);
    if (szText == nullptr) return 0;
    for (const char16_t* p = szText; *p != 0; ++p) {
        const uint32_t uUnit = *p;
        if (!IsGameTextUnit(*p)) continue;
        unsigned char aBytes[kEscapeLength + 1];
        size_t uCount = 0;
        if (uUnit >= kEscapeFrom) {
            char szEscape[kEscapeLength + 1];
            // Five digits make exactly eight characters, and the ninth byte of szEscape takes the
            // terminator, which is not copied on. U+4E00 becomes "@[04e00]".
            std::snprintf(szEscape, sizeof(szEscape), "@[%05x]", static_cast<unsigned>(uUnit));
            for (size_t i = 0; i < kEscapeLength; ++i) aBytes[i] = static_cast<unsigned char>(szEscape[i]);
            uCount = kEscapeLength;
        } else if (uUnit < kKanaBlock) {
            aBytes[0] = static_cast<unsigned char>(uUnit & 0xFF);
            uCount = 1;
        } else {
            aBytes[0] = 1;
            // Adds the 1 that the decoders subtract: U+3042 is stored as 1, 0x43.
            aBytes[1] = static_cast<unsigned char>((uUnit + 1) & 0xFF);
            uCount = 2;
        }
        // An escape goes in as one block of eight bytes, so a full buffer cannot cut it in the
        // middle.
        if (!out.Put(aBytes, uCount)) break;
    }
    return out.Length();
}

// Mirrors the three branches of WideToGameText and must change with them. U+0100 fails because its
// low byte is 0, and U+30FF because 0xFF + 1 wraps to 0; the "@[" form holds only printable
// characters, so it passes.
bool IsGameTextUnit(char16_t uUnit) {
    if (uUnit >= kEscapeFrom) return true;
    if (uUnit < kKanaBlock) return (uUnit & 0xFF) != 0;
    return ((uUnit + 1) & 0xFF) != 0;
}
