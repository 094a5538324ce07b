// CRenderFont: the render item behind a font handle. Its glyphs are those of
// the font file's first symbol table, glyph i being the one the table maps
// its i-th code to (a code without a glyph makes an empty one); the other
// questions go to the named tables.
#pragma once

#include <vector>

#include "engine/render/hud/IRenderFont.h"
#include "engine/render/renderItems/RenderItem.h"

namespace qvapi::res {
struct CFontResource;
}

namespace engine::render {

class CRenderFont : public CRenderItem, public virtual IRenderFont {
public:
    CRenderFont();
    ~CRenderFont() override = default;

    int GetCategory() override;
    int GetKind() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    void Refresh() override;
    // Forgets the glyphs.
    void ReleaseGfxItem() override;
    void Update(float dt) override;
    // Takes the glyphs of a loaded font resource; anything else changes nothing.
    void LoadResource(base::res::CRes* pResource) override;

    int GetGlyphIndex(unsigned char c, int iPage) override;
    void GetGlyphUV(int iIndex, base::math::CVector2D& origin, base::math::CVector2D& size) override;
    void GetGlyphSize(int iIndex, base::math::CVector2D& size) override;
    float GetReserved() override;
    float GetLineHeight() override;
    qvapi::windx9::TTextureInfo* GetTexture() override;
    qvapi::windx9::TTextureInfo* GetTableTexture(const base::global::CStrId& name) override;
    void GetTableGlyphUV(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& origin,
                         base::math::CVector2D& size) override;
    void GetTableGlyphSize(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& size) override;

    int GetGlyphCount() const { return static_cast<int>(m_glyphWidths.size()); }

private:
    bool IsGlyph(int iIndex) const { return iIndex >= 0 && iIndex < GetGlyphCount(); }

    const qvapi::res::CFontResource* m_pFontData = nullptr;
    qvapi::windx9::TTextureInfo* m_pTexture = nullptr;
    unsigned m_uTextureWidth = 0;
    unsigned m_uTextureHeight = 0;
    unsigned m_uLineHeight = 0;
    std::vector<unsigned> m_glyphWidths;
    std::vector<base::math::CVector2D> m_glyphOrigins;
};

}  // namespace engine::render
