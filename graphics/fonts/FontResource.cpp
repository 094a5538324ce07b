// Font files.
#include "graphics/fonts/FontResource.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/res/TextureResource.h"

namespace qvapi::res {

namespace L = FontLayout;

namespace {

constexpr uint32_t kRecordAlignment = 128;

// The result of the read is dropped, so callers first check that the root or the table holding the
// word lies inside the image.
uint32_t Word(const CImageView& image, uint32_t uAt) {
    uint32_t uValue = 0;
    image.ReadWord(uAt, uValue);
    return uValue;
}

// A reference that is 0 or points at a byte of the image.
bool CheckReference(const CImageView& image, uint32_t uRefAt) {
    uint32_t uTarget = 0;
    return image.ReadWord(uRefAt, uTarget) && (uTarget == 0 || image.Contains(uTarget, 1));
}

// Checks one table and fills out on the way, so out may be partly written when the answer is
// false. RebaseFontData therefore passes a local table and copies it only after success.
bool CheckTable(const CImageView& image, uint32_t uTable, CFontResource::TSymbolTable& out) {
    if (uTable == 0 || !image.Contains(uTable, L::kTableSize)) return false;
    // Damaged data: the reader refuses the table.
    if (image.Text(Word(image, uTable + L::kTableName)) == nullptr) return false;
    if (!CheckReference(image, uTable + L::kTableReference)) return false;
    out.uRecord = uTable;
    // CheckReference has already accepted the target, so a nonzero offset can be turned into a
    // pointer. That pointer aims into the image itself and is valid only as long as the image data
    // stays in place.
    const uint32_t uReference = Word(image, uTable + L::kTableReference);
    out.pReference = uReference != 0 ? image.GetData() + uReference : nullptr;
    out.uTextureWidth = Word(image, uTable + L::kTableWidth);
    out.uTextureHeight = Word(image, uTable + L::kTableHeight);
    out.uGlyphs = Word(image, uTable + L::kTableGlyphs);
    out.uFirstCode = Word(image, uTable + L::kTableFirstCode);
    out.uCodeCount = Word(image, uTable + L::kTableCodeCount);
    // The sum is taken in 64 bits because it would wrap in 32. First code 0xFFFFFFF0 with 16 codes
    // ends exactly at the limit and passes; 17 codes fail.
    out.uMap = Word(image, uTable + L::kTableMap);
    // The range must not wrap past the last code.
    if (uint64_t(out.uFirstCode) + out.uCodeCount > 0x100000000ull) return false;
    // A table without codes is valid and needs neither a code map nor glyphs.
    if (out.uCodeCount == 0) return true;
    const uint8_t* pMap = image.Bytes(out.uMap, uint64_t(out.uCodeCount) * 2);
    if (out.uMap == 0 || pMap == nullptr) return false;
    // Every glyph a map entry selects lies inside the image.
    for (uint32_t i = 0; i < out.uCodeCount; ++i) {
        // Entries are put together from two bytes, low byte first, so the map may start at an odd
        // offset.
        const uint32_t uEntry = uint32_t(pMap[i * 2]) | uint32_t(pMap[i * 2 + 1]) << 8;
        if (uEntry == 0) continue;
        // Entries count from 1: entry 3 with glyphs at 0x200 selects the 8 bytes at 0x210. The
        // offset must also fit 32 bits, since Half narrows it when GetGlyph reads the rectangle
        // and a larger one would land elsewhere in the image.
        if (out.uGlyphs == 0 || !image.Contains(out.uGlyphs + uint64_t(uEntry - 1) * L::kGlyphSize, L::kGlyphSize) ||
            uint64_t(out.uGlyphs) + uint64_t(uEntry - 1) * L::kGlyphSize > 0xFFFFFFFFull) {
            return false;
        }
    }
    return true;
}

// Gives 0 when the two bytes are not inside the image. For the map, GetGlyph then sees a code
// without a glyph.
uint16_t Half(const CImageView& image, uint64_t uAt) {
    const uint8_t* p = image.Bytes(static_cast<uint32_t>(uAt), 2);
    return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

void* LoadFontRecord(CRenderRes* pOwner) {
    auto* pRecord = base::mem::NewAligned<CFontResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pRecord != nullptr, "graphics", nullptr);
    // The view must be set before LoadFontResource, which refuses a record with empty data, and
    // the owner too, since without it no texture is requested.
    pRecord->data = pOwner->GetImage();
    pRecord->pOwner = pOwner;
    if (!LoadFontResource(pRecord)) {
        base::mem::Delete(pRecord);
        return nullptr;
    }
    return pRecord;
}

void UnloadFontRecord(void* pRecord) {
    auto* pFont = static_cast<CFontResource*>(pRecord);
    // Runs before the delete because the record has no destructor that frees the table array; it
    // is held by a raw pointer.
    UnloadFontResource(pFont);
    base::mem::Delete(pFont);
}

}  // namespace

// Serves two passes. Without pTables it only validates; with pTables it also stores each table at
// its list index, so the array needs room for the whole list.
bool RebaseFontData(const CImageView& image, CFontResource::TSymbolTable* pTables, uint32_t* pCount) {
    if (image.IsEmpty() || !image.Contains(0, L::kRootEnd)) return false;
    if (image.Text(Word(image, L::kTextureName)) == nullptr || !CheckReference(image, L::kReference)) return false;
    uint32_t uCount = 0;
    const bool bWalked = image.WalkList(
        L::kTables,
        [&](uint32_t uTable, uint32_t uIndex) {
            CFontResource::TSymbolTable table;
            if (!CheckTable(image, uTable, table)) return false;
            if (pTables != nullptr) pTables[uIndex] = table;
            return true;
        },
        &uCount);
    if (!bWalked) return false;
    // Written only after the whole list passed, so a failed check leaves the caller's count as it
    // was.
    if (pCount != nullptr) *pCount = uCount;
    return true;
}

bool LoadFontResource(CFontResource* pRecord) {
    if (pRecord == nullptr || pRecord->data.IsEmpty()) return false;
    // A second call keeps the existing tables and texture handle rather than building them again.
    if (pRecord->bLoaded) return true;
    const CImageView& image = pRecord->data;
    uint32_t uCount = 0;
    // The first pass validates everything before any memory is taken; the count sizes the array
    // that the second pass fills.
    if (!image.CountList(L::kTables, uCount) || !RebaseFontData(image)) return false;
    CFontResource::TSymbolTable* pTables = nullptr;
    if (uCount != 0) {
        pTables = base::mem::NewArray<CFontResource::TSymbolTable>(uCount, base::mem::E_ALLOC_GRX);
        if (pTables == nullptr || !RebaseFontData(image, pTables)) {
            base::mem::DeleteArray(pTables);
            return false;
        }
    }
    // The index built below stores pointers into this array, so it must not be moved or freed
    // while the index has entries.
    pRecord->pTables = pTables;
    pRecord->uTableCount = uCount;

    // The texture, as a dependency of the font; anything but a texture leaves no handle.
    pRecord->pTexture = nullptr;
    // A record without an owner still loads and answers glyph lookups, but has no texture handle.
    if (pRecord->pOwner != nullptr) {
        const char* szTexture = image.Text(Word(image, L::kTextureName));
        base::res::CRes* pLoaded = pRecord->pOwner->LoadDependency(
            base::global::CStrId(szTexture), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_TEXTURE, nullptr);
        // Each step from the loaded resource to its texture record may give null, and every such
        // case leaves the handle null without failing the font.
        base::res::CRes* pRender = pLoaded != nullptr ? pLoaded->Query(base::res::E_RES_KIND_RENDER) : nullptr;
        auto* pTexture = dynamic_cast<CRenderRes*>(pRender);
        const CTextureResource* pTextureRecord = pTexture != nullptr ? pTexture->GetTextureResource() : nullptr;
        if (pTextureRecord != nullptr) pRecord->pTexture = pTextureRecord->pTexture;
        // A damaged texture is named by its loader; a missing one here.
        if (pLoaded == nullptr && szTexture != nullptr && szTexture[0] != '\0')
            LOG_WARN("graphics", "font \"%s\": its texture \"%s\" is missing; its texts are not drawn",
                     pRecord->pOwner->GetName().CStr(), szTexture);
    }

    // The names are not kept in the tables, so they are read again from the image through each
    // table's offset.
    for (uint32_t i = 0; i < uCount; ++i) {
        const char* szName = image.Text(Word(image, pTables[i].uRecord + L::kTableName));
        pRecord->tables.Add(base::global::CStrId(szName), &pTables[i]);
    }
    // Set last: UnloadFontResource ignores a record without this flag, so nothing that can fail
    // may come after the array is handed to the record.
    pRecord->bLoaded = 1;
    return true;
}

void UnloadFontResource(CFontResource* pRecord) {
    if (pRecord == nullptr || !pRecord->bLoaded) return;
    // The device texture belongs to the texture resource, released with the font's dependencies.
    pRecord->pTexture = nullptr;
    // The index goes first because its values point into the array freed next.
    pRecord->tables.Clear();
    base::mem::DeleteArray(pRecord->pTables);
    pRecord->pTables = nullptr;
    pRecord->uTableCount = 0;
    pRecord->bLoaded = 0;
}

const CFontResource::TSymbolTable* CFontResource::FindTable(const base::global::CStrId& table) const {
    const auto* pElement = tables.Find(table);
    return pElement != nullptr ? pElement->m_value : nullptr;
}

bool CFontResource::GetGlyph(uint32_t uCode, const base::global::CStrId& table, uint16_t& uX, uint16_t& uY,
                             uint16_t& uWidth, uint16_t& uHeight) const {
    // The lower bound is tested first so that the subtraction cannot wrap. With first code 32 and
    // 95 codes, code 126 gives 94 and is accepted; code 127 gives 95 and is refused.
    const TSymbolTable* pTable = FindTable(table);
    if (pTable == nullptr || uCode < pTable->uFirstCode || uCode - pTable->uFirstCode >= pTable->uCodeCount)
        return false;
    // With first code 32, code 65 has index 33 and its entry lies 66 bytes into the map.
    const uint16_t uEntry = Half(data, uint64_t(pTable->uMap) + uint64_t(uCode - pTable->uFirstCode) * 2);
    if (uEntry == 0) return false;
    // Entry 5 selects the fifth glyph, 32 bytes after the start of the array. CheckTable has
    // checked this range at load.
    const uint64_t uGlyph = uint64_t(pTable->uGlyphs) + uint64_t(uEntry - 1) * FontLayout::kGlyphSize;
    uX = Half(data, uGlyph);
    uY = Half(data, uGlyph + 2);
    uWidth = Half(data, uGlyph + 4);
    uHeight = Half(data, uGlyph + 6);
    return true;
}

bool CFontResource::GetTextureSize(const base::global::CStrId& table, uint32_t& uWidth, uint32_t& uHeight) const {
    const TSymbolTable* pTable = FindTable(table);
    // An unknown table name answers false.
    if (pTable == nullptr) return false;
    uWidth = pTable->uTextureWidth;
    uHeight = pTable->uTextureHeight;
    return true;
}

const uint8_t* CFontResource::GetTableReference(const base::global::CStrId& table) const {
    const TSymbolTable* pTable = FindTable(table);
    return pTable != nullptr ? pTable->pReference : nullptr;
}

CFontResource* GetFontResource(const CRenderRes* pResource) {
    // The type is tested before the cast because the record's layout depends on the resource kind;
    // only a font has the record made by LoadFontRecord.
    if (pResource == nullptr || pResource->GetType() != RRT_FONT) return nullptr;
    return static_cast<CFontResource*>(pResource->GetRecord());
}

void InstallFontResourceLoader() {
    SRenderResKindLoader loader;
    // The two functions belong together: the unload function frees exactly what the load function
    // allocates.
    loader.pfnLoad = &LoadFontRecord;
    loader.pfnUnload = &UnloadFontRecord;
    SetRenderResKindLoader(RRT_FONT, loader);
}

}  // namespace qvapi::res
