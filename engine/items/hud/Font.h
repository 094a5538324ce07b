// CFont: the handle of a font. It owns a render font (no scene item) and
// answers the GUI's text measuring from it: glyph widths, the line height,
// symbol tables and their glyph rectangles. Texts hold it weakly.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "base/global/WeakRefTarget.h"
#include "engine/items/IItem.h"

namespace base::math {
class CVector2D;
}

namespace engine::render {
class IRenderFont;
class IRenderItem;
}  // namespace engine::render

namespace qvapi::res {
struct CFontResource;
}

namespace engine::items::hud {

class CFont : public IItem {
public:
    // Kind 0, resource type 10, flags 0; makes its render font.
    explicit CFont(uint32_t uId);
    // Deletes the render font; texts holding the font see it gone.
    ~CFont() override;

    // The render font's init.
    void Init() override;
    // The render font lets its font data go.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // Hands the resource to the render font.
    void OnResourceSet() override;

    // Width of the glyph of a character on a page (0 or 1), truncated; 0
    // without a glyph (below 32 on page 0, any other page).
    int32_t GetCharWidth(int32_t iChar, int32_t iPage);
    // The font's line height, truncated.
    int32_t GetCharHeight(int32_t iChar, int32_t iPage);
    // The named table's reference as the font resource hands it out; null
    // without a font resource or without the table.
    const uint8_t* GetSymbolTable(base::global::CStrId table);
    // The symbol's glyph rectangle in the table's texture coordinates; zeros
    // for a code without glyph (or a table without texture size); the outputs
    // are left as they are without a font resource.
    void GetSymbolMetrics(base::global::CStrId table, uint32_t uCode, base::math::CVector2D& start,
                          base::math::CVector2D& size);
    // The symbol's glyph size in pixels (zeros without glyph; unchanged without a font resource).
    void GetSymbolSize(base::global::CStrId table, uint32_t uCode, base::math::CVector2D& size);

    // The path of the font's texture (every symbol table's too); null without font data.
    const char* GetTextureName() const;

    // The render font, or null.
    engine::render::IRenderFont* GetRenderFont() const { return m_pRenderFont; }
    // The weak target of the render font, for the texts (null when it could not be made).
    base::global::CWeakRefTarget<engine::render::IRenderFont>* GetWeakTarget() const { return m_pWeakTarget; }

private:
    // The loaded font record of the resource, or null.
    const qvapi::res::CFontResource* GetFontData() const;

    engine::render::IRenderItem* m_pRenderItem = nullptr;
    engine::render::IRenderFont* m_pRenderFont = nullptr;
    base::global::CWeakRefTarget<engine::render::IRenderFont>* m_pWeakTarget = nullptr;
};

}  // namespace engine::items::hud
