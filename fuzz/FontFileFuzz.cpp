// Font files ("QFNT"): the check of the root, tables, code maps and glyphs,
// then the loaded record's glyph, size and reference queries.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "graphics/fonts/FontResource.h"

using namespace qvapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const res::CImageView image(pData, static_cast<uint32_t>(size));
    uint32_t uCount = 0;
    const bool bValid = res::RebaseFontData(image, nullptr, &uCount);

    res::CFontResource font;  // no owner: no texture is loaded
    font.data = image;
    const bool bLoaded = res::LoadFontResource(&font);
    FUZZ_CHECK(bLoaded == bValid);
    if (bLoaded) {
        FUZZ_CHECK(font.uTableCount == uCount);
        for (uint32_t t = 0; t < font.uTableCount; ++t) {
            const res::CFontResource::TSymbolTable& table = font.pTables[t];
            uint32_t uName = 0;
            FUZZ_CHECK(image.ReadWord(table.uRecord + res::FontLayout::kTableName, uName));
            const char* szName = image.Text(uName);
            FUZZ_CHECK(szName != nullptr);
            const base::global::CStrId name(szName);
            uint32_t uWidth = 0;
            uint32_t uHeight = 0;
            FUZZ_CHECK(font.GetTextureSize(name, uWidth, uHeight));
            font.GetTableReference(name);
            // Codes around and inside the range, at most a few thousand.
            const uint32_t uEnd = table.uCodeCount < 4096 ? table.uCodeCount + 2 : 4096;
            for (uint32_t i = 0; i < uEnd; ++i) {
                uint16_t au[4] = {};
                font.GetGlyph(table.uFirstCode - 1 + i, name, au[0], au[1], au[2], au[3]);
            }
        }
    }
    res::UnloadFontResource(&font);
    FUZZ_CHECK(font.pTables == nullptr && font.tables.GetCount() == 0);
    return 0;
}
