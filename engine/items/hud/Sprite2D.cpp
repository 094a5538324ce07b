// The HUD sprite handle.
#include "engine/items/hud/Sprite2D.h"

#include "base/mem/Memory.h"
#include "engine/scene/hud/SceneHUDSprite.h"

namespace engine::items::hud {

using engine::scene::sceneItems::CSceneHUDSprite;

// Makes the scene sprite and leaves it to the base, which owns it and covers activation, resource,
// order, position and visibility. What is specific to a sprite goes through GetSceneSprite, which
// gives the same pointer its concrete type. The handle caches none of these values: a setter
// called without a scene sprite is lost, and reads come from the scene sprite itself.
CSprite2D::CSprite2D(uint32_t uId) : CHUDItem(uId) {
    m_pSceneItem = base::mem::New<CSceneHUDSprite>(base::mem::E_ALLOC_GRX);
}

// The cast is unchecked; it holds because the constructor stores a CSceneHUDSprite. Anything else
// put into m_pSceneItem would break every call below.
CSceneHUDSprite* CSprite2D::GetSceneSprite() const { return static_cast<CSceneHUDSprite*>(m_pSceneItem); }

void CSprite2D::SetRotation(float fAngle) {
    // The sign is flipped on the way down: an angle of 0.5 becomes the vector (0, 0, -0.5).
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetRotation(base::math::CVector3D(0.0f, 0.0f, -fAngle));
}

// Give out a value beforehand if the scene sprite may be missing.
void CSprite2D::GetSize(base::math::CVector2D& out) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->GetSize(out);
}

void CSprite2D::SetSize(const base::math::CVector2D& size) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetSize(size);
}

void CSprite2D::SetColor(const engine::spatial::CColor& color) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetColor(color);
}

void CSprite2D::SetTexCoordStart(const base::math::CVector2D& start) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetTexCoordStart(start);
}

void CSprite2D::SetTexCoordEnd(const base::math::CVector2D& end) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetTexCoordEnd(end);
}

void CSprite2D::SetBlendMode(int32_t iMode) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetBlendMode(iMode);
}

void CSprite2D::SetRenderFlag(bool bFlag) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetRenderFlag(bFlag);
}

void CSprite2D::SetRenderValue(float fValue) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetRenderValue(fValue);
}

void CSprite2D::DisableLinearFilter() {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->DisableLinearFilter();
}

void CSprite2D::SetShaderValue(float fValue) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetShaderValue(fValue);
}

void CSprite2D::SetShaderSwitch(bool bSwitch) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetShaderSwitch(bSwitch);
}

void CSprite2D::SetRect(const engine::render::SClipRect& rect) {
    if (CSceneHUDSprite* p = GetSceneSprite()) p->SetRect(rect);
}

uintptr_t CSprite2D::GetRenderValueA() {
    CSceneHUDSprite* p = GetSceneSprite();
    // 0 is the answer for a missing scene sprite, so it does not by itself tell what the render
    // sprite holds.
    return p != nullptr ? p->GetRenderValueA() : 0;
}

uintptr_t CSprite2D::GetRenderValueB() {
    CSceneHUDSprite* p = GetSceneSprite();
    return p != nullptr ? p->GetRenderValueB() : 0;
}

}  // namespace engine::items::hud
