// The HUD sprite scene item.
#include "engine/scene/hud/SceneHUDSprite.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderSprite.h"

namespace engine::scene::sceneItems {

using base::math::CMatrix4x4;
using base::math::CVector2D;

// Feeds one render sprite from values kept in this item: the size, colour and texture rectangle
// are stored here, while blend, filter and clip settings are passed straight through and not kept.
// Every access goes through GetRenderSprite, so without a render item the setters still update
// what is stored and the rest does nothing. Setters take effect on the render sprite at once,
// except the size, which reaches it in the next Update as part of the matrix. A new resource gets
// the stored colour and texture rectangle sent again.
CSceneHUDSprite::CSceneHUDSprite() {
    AddInterface("CSceneHUDSprite", static_cast<CSceneHUDSprite*>(this));
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderSprite();
}

engine::render::IRenderSprite* CSceneHUDSprite::GetRenderSprite() {
    if (m_pRenderItem == nullptr) return nullptr;
    // The static_cast checks nothing at run time, so the interface name and the class in the cast
    // must stay the same type.
    return static_cast<engine::render::CRenderSprite*>(m_pRenderItem->GetInterface("CRenderSprite"));
}

void CSceneHUDSprite::OnResourceSet() {
    if (m_pRenderItem == nullptr) return;
    m_pRenderItem->LoadResource(m_pResource);
    // A new graphics sprite starts white over the whole texture.
    SetColor(m_color);
    ApplyTexCoords();
}

void CSceneHUDSprite::Update(float dt) {
    // A switched-off item skips the base update as well, and its render sprite keeps the last
    // matrix it was given.
    if (!IsUpdatable()) return;
    CSceneHUDItem::Update(dt);
    engine::render::IRenderSprite* pSprite = GetRenderSprite();
    if (pSprite == nullptr) return;
    CMatrix4x4 world;
    GetMatrix(world, false);
    CMatrix4x4 m;
    // The size enters only this product, so the matrix from GetMatrix stays free of it.
    CMatrix4x4::Multiply(m, world, m_mSize);
    pSprite->SetMatrix(m);
    m_pRenderItem->Update(0.0f);
}

void CSceneHUDSprite::SetSize(const CVector2D& size) {
    m_mSize.SetScale(size.x, size.y, 1.0f);
    m_bDirty = true;
}

// Elements 0 and 5 are the x and y entries of the diagonal: after SetSize with (2, 3) they hold 2
// and 3.
void CSceneHUDSprite::GetSize(CVector2D& out) const { out = CVector2D(m_mSize.m_af[0], m_mSize.m_af[5]); }

void CSceneHUDSprite::SetColor(const engine::spatial::CColor& color) {
    m_color = color;
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite())
        pSprite->SetColour(color.r, color.g, color.b, color.a);
}

void CSceneHUDSprite::SetTexCoordStart(const CVector2D& start) {
    m_texStart = start;
    ApplyTexCoords();
}

void CSceneHUDSprite::SetTexCoordEnd(const CVector2D& end) {
    m_texEnd = end;
    ApplyTexCoords();
}

void CSceneHUDSprite::ApplyTexCoords() {
    // Both corners go in one call, so changing one resends the other as stored. From (0, 0) and
    // (1, 1), a new start of (0.5, 0) sends (0.5, 0) and (1, 1).
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetTexCoords(m_texStart, m_texEnd);
}

void CSceneHUDSprite::SetBlendMode(int iMode) {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetBlendPreset(iMode);
}

void CSceneHUDSprite::SetRenderFlag(bool bFlag) {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetUserFlag(bFlag);
}

void CSceneHUDSprite::SetRenderValue(float fValue) {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetUserValue(fValue);
}

void CSceneHUDSprite::DisableLinearFilter() {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetDrawFlag(false);
}

void CSceneHUDSprite::SetShaderValue(float fValue) {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetClipValue(fValue);
}

void CSceneHUDSprite::SetShaderSwitch(bool bSwitch) {
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetClipFlag(bSwitch);
}

void CSceneHUDSprite::SetRect(const engine::render::SClipRect& rect) {
    StoreRect(rect);
    if (engine::render::IRenderSprite* pSprite = GetRenderSprite()) pSprite->SetClipRect(rect);
}

uintptr_t CSceneHUDSprite::GetRenderValueA() {
    engine::render::IRenderSprite* pSprite = GetRenderSprite();
    return pSprite != nullptr ? pSprite->GetTextureWidth() : 0;
}

uintptr_t CSceneHUDSprite::GetRenderValueB() {
    engine::render::IRenderSprite* pSprite = GetRenderSprite();
    return pSprite != nullptr ? pSprite->GetTextureHeight() : 0;
}

}  // namespace engine::scene::sceneItems
