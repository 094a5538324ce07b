// Font files ("QFNT", ".bfont"): one texture (the atlas) and symbol tables,
// each mapping the codes of a contiguous range to glyph rectangles in it.
// Loading checks every table, its code map and every glyph the map selects
// against the image, loads the texture as a dependency of the font and
// indexes the tables by name; the image is only read.
//
// Layout: 0 tag; 4 not read; 8 texture name text (a texture path); 12 to 23
// not read; 24 a reference (checked, not read); 28 list of symbol tables.
// Symbol table (36 bytes): 0 name text; 4 a reference handed to callers;
// 8, 12 texture width, height in pixels; 16 not read; 20 glyph array (8-byte
// glyphs: x, y, width, height as 16-bit values); 24 first code; 28 number of
// codes; 32 code map (one 16-bit entry per code: 0 no glyph, n glyph n - 1).
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/res/ImageView.h"

namespace qvapi::res {

class CRenderRes;

namespace FontLayout {
constexpr uint32_t kTextureName = 8;
constexpr uint32_t kReference = 24;
constexpr uint32_t kTables = 28;
constexpr uint32_t kRootEnd = 32;
constexpr uint32_t kTableName = 0;
constexpr uint32_t kTableReference = 4;
constexpr uint32_t kTableWidth = 8;
constexpr uint32_t kTableHeight = 12;
constexpr uint32_t kTableGlyphs = 20;
constexpr uint32_t kTableFirstCode = 24;
constexpr uint32_t kTableCodeCount = 28;
constexpr uint32_t kTableMap = 32;
constexpr uint32_t kTableSize = 36;
constexpr uint32_t kGlyphSize = 8;
}  // namespace FontLayout

struct CFontResource {
    // A symbol table as read from the image.
    struct TSymbolTable {
        uint32_t uRecord = 0;                 // offset of the table
        const uint8_t* pReference = nullptr;  // the target of the reference at 4, or null
        uint32_t uTextureWidth = 0;
        uint32_t uTextureHeight = 0;
        uint32_t uGlyphs = 0;  // offset of the glyph array
        uint32_t uFirstCode = 0;
        uint32_t uCodeCount = 0;
        uint32_t uMap = 0;  // offset of the code map
    };

    uint8_t bLoaded = 0;
    // The font texture's device texture; null when it is missing or not a texture.
    windx9::TTextureInfo* pTexture = nullptr;
    CImageView data;
    base::global::CRntDictionary<base::global::CStrId, TSymbolTable*> tables;
    CRenderRes* pOwner = nullptr;
    // The tables in list order.
    TSymbolTable* pTables = nullptr;
    uint32_t uTableCount = 0;

    // Writes the glyph rectangle of a code of the named table when the table
    // exists, the code is in its range and its map entry is not 0; else leaves
    // the outputs as they are. True when written.
    bool GetGlyph(uint32_t uCode, const base::global::CStrId& table, uint16_t& uX, uint16_t& uY, uint16_t& uWidth,
                  uint16_t& uHeight) const;
    // Writes the named table's texture size; false (outputs unchanged) without the table.
    bool GetTextureSize(const base::global::CStrId& table, uint32_t& uWidth, uint32_t& uHeight) const;
    // The target of the named table's reference at 4, or null.
    const uint8_t* GetTableReference(const base::global::CStrId& table) const;
    // The named table, or null.
    const TSymbolTable* FindTable(const base::global::CStrId& table) const;
};

// Checks the image: root, texture name, reference at 24, the table list and
// every table with its name, reference, map and each glyph a map entry
// selects. Fills pTables (room for the count CountList gives) when given;
// the table count goes to pCount. False when anything lies outside the image.
bool RebaseFontData(const CImageView& image, CFontResource::TSymbolTable* pTables = nullptr,
                    uint32_t* pCount = nullptr);
// Checks the image, loads the texture and indexes the tables; false (nothing
// made) for a damaged image. A missing texture leaves the handle null.
bool LoadFontResource(CFontResource* pRecord);
// Drops the texture handle, empties the index and frees the tables.
void UnloadFontResource(CFontResource* pRecord);

// The record of a loaded font, or null.
CFontResource* GetFontResource(const CRenderRes* pResource);
// Installs the font loader into CRenderRes (with the render-resource factory).
void InstallFontResourceLoader();

}  // namespace qvapi::res
