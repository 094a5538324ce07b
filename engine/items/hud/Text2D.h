// CText2D: the handle of a HUD text line. Holds the font handle it was given
// weakly: a font destroyed first leaves the text without a font (it then
// draws nothing) rather than with a dangling one.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "engine/items/hud/HUDItem.h"

namespace engine::render {
class IRenderFont;
struct SClipRect;
}  // namespace engine::render

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class CSceneHUDText;
}

namespace engine::items::hud {

class CFont;

class CText2D : public CHUDItem {
public:
    // Makes its scene text (tag 9).
    explicit CText2D(uint32_t uId);
    ~CText2D() override = default;

    // Keeps the font (not owned) and gives the scene text its render font;
    // null takes the font away.
    void SetFont(CFont* pFont);
    // The font given last, null once it was destroyed.
    CFont* GetFont() const;
    // Copies the bytes (see the render text for the page and gap prefixes).
    void SetText(const char* pText);
    void SetColor(const engine::spatial::CColor& color);
    // The text's origin inside its render item.
    void SetTextPosition(const base::math::CVector2D& position);
    // The size in pixels that spans the viewport: a glyph pixel is 1 / width of it.
    void SetReferenceSize(float fWidth, float fHeight);
    // 0, 1 or 2; any other value counts as 0.
    void SetSpecialMode(int32_t iMode);
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    void SetRect(const engine::render::SClipRect& rect);

    // The scene text, or null.
    engine::scene::sceneItems::CSceneHUDText* GetSceneText() const;

private:
    // The font handle, told through the render font's weak target; m_pFont is
    // read only while that target still has its object.
    CFont* m_pFont = nullptr;
    base::global::CWeakPtr<engine::render::IRenderFont> m_font;
};

}  // namespace engine::items::hud
