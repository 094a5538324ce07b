// The HUD text handle.
#include "engine/items/hud/Text2D.h"

#include "base/mem/Memory.h"
#include "engine/items/hud/Font.h"
#include "engine/scene/hud/SceneHUDText.h"

namespace engine::items::hud {

using engine::scene::sceneItems::CSceneHUDText;

// Makes the scene text, owned by the base, and forwards the text settings to it. The font is the
// one thing kept on the handle: a plain pointer to the font item, paired with a weak reference
// that tells whether the pointer may still be used. SetFont writes both together and GetFont
// relies on that.
CText2D::CText2D(uint32_t uId) : CHUDItem(uId) { m_pSceneItem = base::mem::New<CSceneHUDText>(base::mem::E_ALLOC_GRX); }

CSceneHUDText* CText2D::GetSceneText() const { return static_cast<CSceneHUDText*>(m_pSceneItem); }

void CText2D::SetFont(CFont* pFont) {
    m_pFont = pFont;
    // Assigned for null as well, which drops the previous target.
    m_font.Assign(pFont != nullptr ? pFont->GetWeakTarget() : nullptr);
    if (CSceneHUDText* p = GetSceneText()) p->SetFont(m_font);
}

// The weak reference is tested first because m_pFont is never cleared when the font goes away and
// may dangle by then.
CFont* CText2D::GetFont() const { return m_font.Get() != nullptr ? m_pFont : nullptr; }

void CText2D::SetText(const char* pText) {
    if (CSceneHUDText* p = GetSceneText()) p->SetText(pText);
}

void CText2D::SetColor(const engine::spatial::CColor& color) {
    if (CSceneHUDText* p = GetSceneText()) p->SetColor(color);
}

void CText2D::SetReferenceSize(float fWidth, float fHeight) {
    // With a width of 1280, a glyph 64 pixels wide spans 64 / 1280 = 0.05 of the viewport.
    if (CSceneHUDText* p = GetSceneText()) p->SetViewportSize(fWidth, fHeight);
}

void CText2D::SetTextPosition(const base::math::CVector2D& position) {
    if (CSceneHUDText* p = GetSceneText()) p->SetTextPosition(position);
}

void CText2D::SetSpecialMode(int32_t iMode) {
    if (CSceneHUDText* p = GetSceneText()) p->SetSpecialMode(iMode);
}

void CText2D::SetShaderValue(float fValue) {
    if (CSceneHUDText* p = GetSceneText()) p->SetShaderValue(fValue);
}

void CText2D::SetShaderSwitch(bool bSwitch) {
    if (CSceneHUDText* p = GetSceneText()) p->SetShaderSwitch(bSwitch);
}

void CText2D::SetRect(const engine::render::SClipRect& rect) {
    if (CSceneHUDText* p = GetSceneText()) p->SetRect(rect);
}

}  // namespace engine::items::hud
