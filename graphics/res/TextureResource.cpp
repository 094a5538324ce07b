// Texture files.
#include "graphics/res/TextureResource.h"

#include <algorithm>
#include <vector>

#include "base/log/Log.h"
#include "base/mem/AllocTag.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "graphics/res/RenderResourceNames.h"
#include "platform/d3d9/FormatTable.h"

namespace qvapi::res {

namespace {

// True when every level's bytes fit the rows the device layer copies them in.
bool LevelsFitTheirRows(uint32_t uFormatCode, uint32_t uWidth, uint32_t uHeight, const STextureLayout& layout) {
    // The format's row width comes from the device layer's own table; a code missing there, or a
    // zero side, fails the check, and LoadTextureResource then makes no device texture.
    const d3d9::SFormatInfo* pInfo = d3d9::CFormatTable::Find(windx9::TextureFormatOf(uFormatCode));
    if (pInfo == nullptr || uWidth == 0 || uHeight == 0) return false;
    const bool bBlocks = (uFormatCode & 0xFFFFu) == 3;
    // A block format stores four lines per row, so a height of 64 gives 16 rows. Heights under 4
    // still count as one row, which also keeps the division below away from zero.
    uint32_t uRows = bBlocks ? std::max<uint32_t>(1, uHeight / 4) : uHeight;
    for (uint32_t uLevel = 0; uLevel < layout.uLevels; ++uLevel) {
        // A shift by 32 or more is undefined for a 32-bit value, hence the test before it. A width
        // of 5 gives 5, 2, 1, 1 over four levels.
        const uint32_t uLevelWidth = std::max<uint32_t>(1, uLevel < 32 ? uWidth >> uLevel : 0);
        const uint64_t uRowBytes = d3d9::CFormatTable::Pitch(*pInfo, uLevelWidth);
        // The listed size is turned into bytes per row: 4096 bytes over 16 rows need a pitch of at
        // least 256.
        if (layout.auLevelSizes[uLevel] / uRows > uRowBytes) return false;
        // Rows halve with each level and stay at one: 5, 2, 1, 1.
        uRows = uRows > 3 ? uRows / 2 : 1;
    }
    return true;
}

}  // namespace

bool RebaseTextureData(const CImageView& image, STextureLayout& layout) {
    uint32_t uLevels = 0;
    uint32_t uNameAt = 0;
    uint32_t uPixelsAt = 0;
    if (!image.ReadWord(20, uLevels) || !image.ReadWord(kTextureNameAt, uNameAt) ||
        !image.ReadWord(kTexturePixelsAt, uPixelsAt)) {
        return false;
    }
    layout.uLevels = std::max<uint32_t>(uLevels, 1);
    // This must come before the loop, since auLevelSizes has room for kTextureMaxLevels entries.
    if (layout.uLevels > kTextureMaxLevels) return false;
    // The sum is 64 bits wide, so sixteen 32-bit sizes cannot wrap it and pass as a small total.
    uint64_t uTotal = 0;
    for (uint32_t i = 0; i < layout.uLevels; ++i) {
        if (!image.ReadWord(kTextureLevelSizesAt + 4 * i, layout.auLevelSizes[i])) return false;
        uTotal += layout.auLevelSizes[i];
    }
    layout.szName = image.Text(uNameAt);
    // Damaged data: the reader refuses the record.
    if (layout.szName == nullptr) return false;
    layout.pPixels = nullptr;
    if (uPixelsAt != 0) {
        // All levels are checked as one run of uTotal bytes, so a single range test covers them
        // together.
        layout.pPixels = image.Bytes(uPixelsAt, uTotal);
        if (layout.pPixels == nullptr) return false;
    }
    return true;
}

bool LoadTextureResource(CTextureResource* pRecord) {
    // An empty or already loaded record counts as success; a null record gives false.
    if (pRecord == nullptr || pRecord->data.IsEmpty() || pRecord->bLoaded) return pRecord != nullptr;
    const CImageView& image = pRecord->data;
    STextureLayout layout;
    // The header is read into a local first, so a damaged image returns false with the record
    // unchanged.
    uint32_t auHeader[5] = {};
    for (uint32_t i = 0; i < 5; ++i) {
        if (!image.ReadWord(kTextureHeaderAt + 4 * i, auHeader[i])) return false;
    }
    if (!RebaseTextureData(image, layout)) return false;
    const uint32_t uFormatCode = auHeader[1];
    const uint32_t uWidth = auHeader[2];
    const uint32_t uHeight = auHeader[3];
    if (layout.pPixels != nullptr) {
        // A format or a level the device layer cannot hold: no texture, and nothing copied.
        if (!LevelsFitTheirRows(uFormatCode, uWidth, uHeight, layout)) {
            // The record counts as loaded without a device texture, so a later call returns at
            // once. The header copy and name are not filled on this path.
            pRecord->bLoaded = 1;
            return true;
        }
        windx9::AllocTexture(uWidth, uHeight, auHeader[4], uFormatCode, layout.pPixels, layout.auLevelSizes,
                             &pRecord->pTexture);
        if (pRecord->pTexture == nullptr) {
            pRecord->bLoaded = 1;
            return true;
        }
    }
    std::copy(auHeader, auHeader + 5, pRecord->auHeader);
    pRecord->name = base::global::CStrId(layout.szName);
    pRecord->bLoaded = 1;
    return true;
}

void UnloadTextureResource(CTextureResource* pRecord) {
    // Only a loaded record is cleared, so a second call does nothing.
    if (pRecord == nullptr || !pRecord->bLoaded) return;
    std::fill(pRecord->auHeader, pRecord->auHeader + 5, 0u);
    pRecord->name = base::global::CStrId();
    windx9::FreeTexture(pRecord->pTexture);
    pRecord->pTexture = nullptr;
    pRecord->bLoaded = 0;
}

base::res::CRes* LoadTextureDependency(base::res::CRes* pOwner, const base::global::CStrId& path) {
    // A texture needs an owner to depend on.
    if (pOwner == nullptr) return nullptr;
    base::res::CRes* pTexture =
        pOwner->LoadDependency(path, base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_TEXTURE, nullptr);
    if (pTexture != nullptr) return pTexture;
    // Said once per file: every user of the texture draws the debug texture in its place.
    static std::vector<uint32_t> s_reported;
    // The key is the path's checksum without the owner, so the warning names the first owner that
    // asked and later owners add no line.
    if (std::find(s_reported.begin(), s_reported.end(), path.GetCrc()) == s_reported.end()) {
        s_reported.push_back(path.GetCrc());
        LOG_WARN("graphics", "texture \"%s\" of \"%s\" is missing; the debug texture is drawn in its place",
                 path.CStr(), pOwner->GetName().CStr());
    }
    return pOwner->LoadDependency(RenderResourceNames.debugTexture, base::res::E_RES_KIND_RENDER,
                                  base::mem::E_ALLOC_TEXTURE, nullptr);
}

}  // namespace qvapi::res
