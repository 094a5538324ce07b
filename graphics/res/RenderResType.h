// The eight kinds of render file, told by their first four bytes.
#pragma once

#include <cstdint>

namespace qvapi::res {

enum ERenderResType : uint32_t {
    RRT_MODEL = 0,      // "QMDL", ".bcmdl"
    RRT_SHADER = 1,     // "QSHD", "_windx9.bshdat"
    RRT_ANIMATION = 2,  // "QANM", ".bcskla"
    RRT_TEXTURE = 3,    // "QTXT", ".bctex"
    RRT_CAMERA = 4,     // "QCAN", ".bccam"
    RRT_FONT = 5,       // "QFNT", ".bfont"
    RRT_PARTICLE = 6,   // "QPSY", ".bcptl"
    RRT_LIGHT = 7,      // "QLTG", ".bclgt"
    RRT_UNKNOWN = 8,
};

// The four tag letters read as one big-endian number.
constexpr uint32_t MakeRenderResTag(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint32_t(uint8_t(d));
}

// The kind of a file from its first bytes; RRT_UNKNOWN for null data, fewer
// than four bytes or a tag of no kind.
ERenderResType GetRenderResType(const void* pData, uint32_t uSize);

// The kind a file name asks for by its ending (".bcmdl", ".bshdat", ".bcskla",
// ".bctex", ".bccam", ".bfont", ".bcptl", ".bclgt", any letter case);
// RRT_UNKNOWN for a name of no such ending.
ERenderResType GetRenderResTypeOfName(const char* pszName);

// The kind's tag as text ("QLTG"), "none" for RRT_UNKNOWN.
const char* GetRenderResTagText(ERenderResType eType);

}  // namespace qvapi::res
