// IRenderFont: the glyph questions of a loaded font: the glyph index of a
// byte on a page, its size in pixels and texture coordinates, the line
// height, the texture, and the font's named glyph tables.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Vector2D.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "graphics/d3d9/Textures.h"

namespace engine::render {

class IRenderFont : public virtual IRenderItem {
public:
    // Page 0: c - 32; page 1: c + 223; other pages: -1.
    virtual int GetGlyphIndex(unsigned char c, int iPage) = 0;
    // Leaves the outputs as they are for an index outside the glyphs.
    virtual void GetGlyphUV(int iIndex, base::math::CVector2D& origin, base::math::CVector2D& size) = 0;
    // (width, line height) in pixels; width 0 outside the glyphs.
    virtual void GetGlyphSize(int iIndex, base::math::CVector2D& size) = 0;
    // Unnamed slot: 4.0.
    virtual float GetReserved() = 0;
    virtual float GetLineHeight() = 0;
    virtual qvapi::windx9::TTextureInfo* GetTexture() = 0;
    // Null without a table of that name.
    virtual qvapi::windx9::TTextureInfo* GetTableTexture(const base::global::CStrId& name) = 0;
    // Leave the outputs as they are when the table has no glyph for the code.
    virtual void GetTableGlyphUV(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& origin,
                                 base::math::CVector2D& size) = 0;
    virtual void GetTableGlyphSize(unsigned uCode, const base::global::CStrId& name, base::math::CVector2D& size) = 0;
};

}  // namespace engine::render
