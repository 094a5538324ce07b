// Render-file kinds by tag.
#include "graphics/res/RenderResType.h"

#include <strings.h>
#include <cstring>

namespace qvapi::res {

// Tells a render file's kind from its first four bytes or from its name's ending, and gives the
// tag text of a kind. The tables are indexed by ERenderResType, so their order must follow the
// enum and a new kind needs an entry in each.
ERenderResType GetRenderResType(const void* pData, uint32_t uSize) {
    if (pData == nullptr || uSize < 4) return RRT_UNKNOWN;
    const auto* p = static_cast<const uint8_t*>(pData);
    // The first byte goes highest whatever the host's byte order, as in MakeRenderResTag: "QLTG"
    // becomes 0x514C5447.
    const uint32_t uTag = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    static constexpr uint32_t kTags[RRT_UNKNOWN] = {
        MakeRenderResTag('Q', 'M', 'D', 'L'), MakeRenderResTag('Q', 'S', 'H', 'D'),
        MakeRenderResTag('Q', 'A', 'N', 'M'), MakeRenderResTag('Q', 'T', 'X', 'T'),
        MakeRenderResTag('Q', 'C', 'A', 'N'), MakeRenderResTag('Q', 'F', 'N', 'T'),
        MakeRenderResTag('Q', 'P', 'S', 'Y'), MakeRenderResTag('Q', 'L', 'T', 'G'),
    };
    for (uint32_t i = 0; i < RRT_UNKNOWN; ++i) {
        if (kTags[i] == uTag) return static_cast<ERenderResType>(i);
    }
    return RRT_UNKNOWN;
}

ERenderResType GetRenderResTypeOfName(const char* pszName) {
    if (pszName == nullptr) return RRT_UNKNOWN;  // no name, no kind
    static constexpr const char* kEndings[RRT_UNKNOWN] = {".bcmdl", ".bshdat", ".bcskla", ".bctex",
                                                          ".bccam", ".bfont",  ".bcptl",  ".bclgt"};
    const size_t uLength = std::strlen(pszName);
    for (uint32_t i = 0; i < RRT_UNKNOWN; ++i) {
        const size_t uEnding = std::strlen(kEndings[i]);
        // The length test keeps the pointer from starting before the name. "a.BCTEX" has 7
        // characters and the ending 6, so the comparison starts at index 1.
        if (uLength >= uEnding && strcasecmp(pszName + uLength - uEnding, kEndings[i]) == 0)
            return static_cast<ERenderResType>(i);
    }
    return RRT_UNKNOWN;
}

const char* GetRenderResTagText(ERenderResType eType) {
    static constexpr const char* kTexts[RRT_UNKNOWN] = {"QMDL", "QSHD", "QANM", "QTXT", "QCAN", "QFNT", "QPSY", "QLTG"};
    return eType < RRT_UNKNOWN ? kTexts[eType] : "none";
}

}  // namespace qvapi::res
