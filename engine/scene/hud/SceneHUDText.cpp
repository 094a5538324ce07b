// The HUD text scene item.
#include "engine/scene/hud/SceneHUDText.h"

#include "base/math/FloatToInt.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderText.h"

namespace engine::scene::sceneItems {

// Drives one render text and keeps only a weak font reference and the rectangle; text, colour and
// position go straight to the render text. The font is the part that needs care, since it can
// vanish between frames: SyncFont compares the weak reference with the font the render text holds,
// both when a font is set and before each render update. The viewport width is passed on when the
// item joins a scene.
CSceneHUDText::CSceneHUDText() {
    AddInterface("CSceneHUDText", static_cast<CSceneHUDText*>(this));
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderText();
}

engine::render::IRenderText* CSceneHUDText::GetRenderText() {
    // No render item when its allocation failed; here and below nothing is drawn then.
    if (m_pRenderItem == nullptr) return nullptr;
    return static_cast<engine::render::CRenderText*>(m_pRenderItem->GetInterface("CRenderText"));
}

void CSceneHUDText::OnResourceSet() {
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

void CSceneHUDText::Update(float dt) {
    if (!IsUpdatable()) return;
    CSceneHUDItem::Update(dt);
    if (m_pRenderItem == nullptr) return;
    // Must come before the render item's update, so that a font gone since the last frame is
    // dropped before the text is processed.
    SyncFont();
    m_pRenderItem->Update(dt);
}

void CSceneHUDText::SetScene(engine::scene::CScene* pScene) {
    CSceneHUDItem::SetScene(pScene);
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    // Read only at this point; Update does not look at the viewport again, so a later change of
    // size needs a call to SetViewportSize.
    if (SceneViewportSize(pScene, fWidth, fHeight)) SetViewportSize(fWidth, fHeight);
}

void CSceneHUDText::SetViewportSize(float fWidth, float fHeight) {
    engine::render::IRenderText* pText = GetRenderText();
    if (pText == nullptr) return;
    // The render text scales by the width alone; the height has no use there.
    static_cast<void>(fHeight);
    // The test keeps the truncated width at 1 or more: 1279.9 becomes 1279, while 0.5 would become
    // 0 and is skipped.
    if (fWidth >= 1.0f) pText->SetReferenceWidth(base::math::TruncToUInt32(fWidth));
}

void CSceneHUDText::SetFont(const base::global::CWeakPtr<engine::render::IRenderFont>& font) {
    m_font = font;
    SyncFont();
}

void CSceneHUDText::SyncFont() {
    engine::render::IRenderText* pText = GetRenderText();
    if (pText == nullptr) return;
    engine::render::IRenderFont* pFont = m_font.Get();
    // Compares addresses without reading the old font. Once that font is gone the weak reference
    // gives null, which differs from the pointer still held, so the code below runs; in the usual
    // frame both match and nothing is done.
    if (pFont == pText->GetFont()) return;
    // Swapping one live font for another skips the refresh, as does a render item that has no
    // graphics item yet.
    if (pFont == nullptr && m_pRenderItem->GetGfxItem() != nullptr) {
        // The old mesh still shows the gone font's texture: a new, empty one.
        m_pRenderItem->Refresh();
    }
    pText->SetFont(pFont);
}

void CSceneHUDText::SetText(const char* pText) {
    if (engine::render::IRenderText* pRender = GetRenderText()) pRender->SetText(pText);
}

void CSceneHUDText::SetColor(const engine::spatial::CColor& color) {
    if (engine::render::IRenderText* pText = GetRenderText()) pText->SetColour(color.r, color.g, color.b, color.a);
}

void CSceneHUDText::SetTextPosition(const base::math::CVector2D& position) {
    if (engine::render::IRenderText* pText = GetRenderText())
        pText->SetPosition(base::math::CVector3D(position.x, position.y, 0.0f));
}

void CSceneHUDText::SetSpecialMode(int iMode) {
    // Modes 1 and 2 pass through; 3 or -1, for example, becomes 0.
    if (engine::render::IRenderText* pText = GetRenderText()) pText->SetBlendMode(iMode == 1 || iMode == 2 ? iMode : 0);
}

void CSceneHUDText::SetShaderValue(float fValue) {
    if (engine::render::IRenderText* pText = GetRenderText()) pText->SetClipValue(fValue);
}

void CSceneHUDText::SetShaderSwitch(bool bSwitch) {
    if (engine::render::IRenderText* pText = GetRenderText()) pText->SetClipFlag(bSwitch);
}

void CSceneHUDText::SetRect(const engine::render::SClipRect& rect) {
    StoreRect(rect);
    if (engine::render::IRenderText* pText = GetRenderText()) pText->SetClipRect(rect);
}

}  // namespace engine::scene::sceneItems
