// Render-item ownership of the scene HUD items.
#include "engine/scene/hud/SceneHUDItem.h"

#include "base/mem/Memory.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/registry/Scene.h"

namespace engine::scene::sceneItems {

CSceneHUDItem::CSceneHUDItem() {
    m_iCategory = 1;
    AddInterface("CSceneHUDItem", static_cast<CSceneHUDItem*>(this));
}

CSceneHUDItem::~CSceneHUDItem() {
    // No render item when its allocation failed.
    if (m_pRenderItem == nullptr) return;
    // The scene item leaves its scene and resets its record right after, in
    // the base destructor; nothing reads the record in between.
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
}

void CSceneHUDItem::Activate() {
    if (m_pRenderItem != nullptr) m_pRenderItem->Refresh();
}

void CSceneHUDItem::Deactivate() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CSceneHUDItem::CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) {
    if (m_pRenderItem != nullptr) out.PushBack(m_pRenderItem);
}

void CSceneHUDItem::StoreRect(const engine::render::SClipRect& rect) {
    m_afRect[0] = rect.fX + rect.fWidth / 2.0f;
    m_afRect[1] = rect.fY + rect.fHeight / 2.0f;
    m_afRect[2] = rect.fWidth / 2.0f - rect.fBorderX;
    m_afRect[3] = rect.fHeight / 2.0f - rect.fBorderY;
    m_afRect[4] = rect.fBorderX;
    m_afRect[5] = rect.fBorderY;
}

void CSceneHUDItem::GetRect(engine::render::SClipRect& out) const {
    const float fOuterX = m_afRect[2] + m_afRect[4];
    const float fOuterY = m_afRect[3] + m_afRect[5];
    out.fX = m_afRect[0] - fOuterX;
    out.fY = m_afRect[1] - fOuterY;
    out.fWidth = 2.0f * fOuterX;
    out.fHeight = 2.0f * fOuterY;
    out.fBorderX = m_afRect[4];
    out.fBorderY = m_afRect[5];
}

bool CSceneHUDItem::SceneViewportSize(engine::scene::CScene* pScene, float& fWidth, float& fHeight) {
    // An item outside a scene, or in a scene no slot shows, has no viewport.
    if (pScene == nullptr || pScene->GetOwner() == nullptr) return false;
    const d3d9::D3DVIEWPORT9& viewport = pScene->GetOwner()->GetViewport();
    fWidth = static_cast<float>(viewport.Width);
    fHeight = static_cast<float>(viewport.Height);
    return true;
}

}  // namespace engine::scene::sceneItems
