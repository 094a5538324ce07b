// The font render item.
#include "engine/render/hud/RenderFont.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"

#include "base/res/ResManager.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"

namespace engine::render {

namespace {

// Loading copies the glyphs of the font's first symbol table into two parallel arrays, and the
// index-based questions are answered from these. Callers turn a byte and a page into an index with
// GetGlyphIndex, then ask for its size or texture coordinates. The questions that take a table
// name go to the font data on each call and bypass the arrays. Pixel positions become texture
// coordinates by division through the texture size, with 0 as the answer for a zero size. Before a
// load or after a release the arrays are empty, so every index is out of range.
float Ratio(float fValue, unsigned uOf) { return uOf != 0 ? fValue / static_cast<float>(uOf) : 0.0f; }

}  // namespace

CRenderFont::CRenderFont() { AddInterface("CRenderFont", this); }

int CRenderFont::GetCategory() { return E_RENDER_CATEGORY_FONT; }
int CRenderFont::GetKind() { return E_RENDER_KIND_DEFAULT; }
// A font has no gfx item of its own to offer; it only describes glyphs that others draw.
qvapi::item::IGfxItem* CRenderFont::GetGfxItem() { return nullptr; }
void CRenderFont::Refresh() {}
void CRenderFont::Update(float /*dt*/) {}

void CRenderFont::ReleaseGfxItem() {
    // The record goes with the resource: the table questions stop reading it.
    m_pFontData = nullptr;
    m_glyphWidths.clear();
    m_glyphOrigins.clear();
}

// No member is written until the resource has proved to hold a font, so a null or damaged one
// leaves the earlier glyphs in use.
void CRenderFont::LoadResource(base::res::CRes* pResource) {
    if (pResource == nullptr) return;  // nothing to load
    // The resource must hold a font: another kind, or a font without its data, is damaged data.
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pResource->Query(base::res::E_RES_KIND_RENDER));
    // A failed cast gives null, and the type is tested before the font data is asked for.
    const qvapi::res::CFontResource* pFont = pRender != nullptr && pRender->GetType() == qvapi::res::RRT_FONT
                                                 ? qvapi::res::GetFontResource(pRender)
                                                 : nullptr;
    if (pFont == nullptr) {
        LOG_WARN("render", "font \"%s\" is damaged; its texts are not drawn", pResource->GetName().CStr());
        return;
    }
    m_pFontData = pFont;
    m_pTexture = pFont->pTexture;
    m_uTextureWidth = 0;
    m_uTextureHeight = 0;
    m_uLineHeight = 0;
    // The old glyphs go before the table check, so a font without tables ends with no glyphs and
    // line height 0 but still has its texture.
    m_glyphWidths.clear();
    m_glyphOrigins.clear();
    if (pFont->pTables == nullptr || pFont->uTableCount == 0) return;
    const qvapi::res::CFontResource::TSymbolTable& table = pFont->pTables[0];
    const char* pName = pFont->data.Text(0);
    uint32_t uNameAt = 0;
    // The table's own record gives the offset of its name; if that word can't be read, the text at
    // offset 0 stays as the name.
    if (pFont->data.ReadWord(table.uRecord + qvapi::res::FontLayout::kTableName, uNameAt)) {
        pName = pFont->data.Text(uNameAt);
    }
    const base::global::CStrId name(pName != nullptr ? pName : "");
    m_uTextureWidth = table.uTextureWidth;
    m_uTextureHeight = table.uTextureHeight;
    m_glyphWidths.reserve(table.uCodeCount);
    m_glyphOrigins.reserve(table.uCodeCount);
    for (uint32_t i = 0; i < table.uCodeCount; ++i) {
        uint16_t uX = 0, uY = 0, uWidth = 0, uHeight = 0;
        // The result is not tested: each code must add one entry, even an empty one, or all later
        // glyphs would shift. With first code 32, code 65 lands at index 33.
        pFont->GetGlyph(table.uFirstCode + i, name, uX, uY, uWidth, uHeight);
        // The first glyph's height serves as the line height for the whole font.
        if (i == 0) m_uLineHeight = uHeight;
        m_glyphWidths.push_back(uWidth);
        m_glyphOrigins.emplace_back(Ratio(uX, m_uTextureWidth), Ratio(uY, m_uTextureHeight));
    }
}

// Page 1 continues where page 0 ends: byte 255 on page 0 gives 223 and byte 1 on page 1 gives 224.
// Bytes below 32 on page 0 give negative indices, which the glyph questions reject.
int CRenderFont::GetGlyphIndex(unsigned char c, int iPage) {
    if (iPage == 0) return int(c) - 32;
    if (iPage == 1) return int(c) + 223;
    return -1;
}

void CRenderFont::GetGlyphUV(int iIndex, base::math::CVector2D& origin, base::math::CVector2D& size) {
    if (!IsGlyph(iIndex)) return;
    origin = m_glyphOrigins[size_t(iIndex)];
    // The height comes from the line height, not the glyph. A 16-pixel-wide glyph on a
    // 256-pixel-wide texture has width 0.0625.
    size = base::math::CVector2D(Ratio(float(m_glyphWidths[size_t(iIndex)]), m_uTextureWidth),
                                 Ratio(float(m_uLineHeight), m_uTextureHeight));
}

// Unlike GetGlyphUV, this writes its output for a bad index too, so a layout can add the zero
// width without a check.
void CRenderFont::GetGlyphSize(int iIndex, base::math::CVector2D& size) {
    size = base::math::CVector2D(0.0f, float(m_uLineHeight));
    if (IsGlyph(iIndex)) size.x = float(m_glyphWidths[size_t(iIndex)]);
}

float CRenderFont::GetReserved() { return 4.0f; }
float CRenderFont::GetLineHeight() { return float(m_uLineHeight); }
qvapi::windx9::TTextureInfo* CRenderFont::GetTexture() { return m_pTexture; }

qvapi::windx9::TTextureInfo* CRenderFont::GetTableTexture(const base::global::CStrId& name) {
    // The file has one texture: every table places its glyphs on it.
    return m_pFontData != nullptr && m_pFontData->FindTable(name) != nullptr ? m_pFontData->pTexture : nullptr;
}

void CRenderFont::GetTableGlyphUV(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& origin,
                                  base::math::CVector2D& size) {
    if (m_pFontData == nullptr) return;  // no font loaded
    uint16_t uX = 0, uY = 0, uWidth = 0, uHeight = 0;
    uint32_t uTextureWidth = 0, uTextureHeight = 0;
    if (!m_pFontData->GetGlyph(uCode, name, uX, uY, uWidth, uHeight)) return;
    // Each table has its own texture size, which may differ from the first table's, so the cached
    // size is not used here.
    m_pFontData->GetTextureSize(name, uTextureWidth, uTextureHeight);
    origin = base::math::CVector2D(Ratio(uX, uTextureWidth), Ratio(uY, uTextureHeight));
    size = base::math::CVector2D(Ratio(uWidth, uTextureWidth), Ratio(uHeight, uTextureHeight));
}

void CRenderFont::GetTableGlyphSize(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& size) {
    if (m_pFontData == nullptr) return;  // no font loaded
    uint16_t uX = 0, uY = 0, uWidth = 0, uHeight = 0;
    if (!m_pFontData->GetGlyph(uCode, name, uX, uY, uWidth, uHeight)) return;
    // This is the glyph's own height, where GetGlyphSize answers the common line height.
    size = base::math::CVector2D(float(uWidth), float(uHeight));
}

}  // namespace engine::render
