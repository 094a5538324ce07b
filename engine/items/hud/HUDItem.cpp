// Forwards of the HUD item handles to their scene items.
#include "engine/items/hud/HUDItem.h"

#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "engine/scene/hud/SceneHUDItem.h"

namespace engine::items::hud {

using engine::scene::sceneItems::ISceneItem;

// Starts with no scene item: each concrete handle's constructor makes its own and stores it in
// m_pSceneItem, which the destructor here deletes. In between, calls go through that pointer after
// a null test. Values the handle keeps, such as the depth, are written first and the order is
// pushed down after them.
CHUDItem::CHUDItem(uint32_t uId) : IItem(uId) { m_uFlags |= kOwnsSceneItem; }

CHUDItem::~CHUDItem() {
    // No scene item when its allocation failed.
    if (m_pSceneItem == nullptr) return;
    base::mem::Delete(m_pSceneItem);
    m_pSceneItem = nullptr;
}

void CHUDItem::Init() {
    if (m_pSceneItem != nullptr) m_pSceneItem->Activate();
}

void CHUDItem::Release() {
    if (m_pSceneItem != nullptr) m_pSceneItem->Deactivate();
}

void CHUDItem::OnResourceSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetResource(m_pResource);
}

ISceneItem* CHUDItem::GetSceneItem() {
    // An upcast that needs the full CSceneHUDItem type, which the handle's header only
    // forward-declares.
    return m_pSceneItem != nullptr ? static_cast<ISceneItem*>(m_pSceneItem) : nullptr;
}

void CHUDItem::OnOrderSet() {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetOrder(m_iOrder);
}

void CHUDItem::SetPosition(const base::math::CVector2D& vPosition, float /*fValue*/) {
    // The float is ignored here, so an earlier depth does not survive a move.
    m_fDepth = 0.0f;
    OnOrderSet();
    if (m_pSceneItem != nullptr) m_pSceneItem->SetPosition(base::math::CVector3D(vPosition.x, vPosition.y, 0.0f));
}

bool CHUDItem::IsVisible() { return m_pSceneItem != nullptr && m_pSceneItem->IsVisible(); }

void CHUDItem::SetVisible(bool bVisible) {
    if (m_pSceneItem != nullptr) m_pSceneItem->SetVisible(bVisible);
}

}  // namespace engine::items::hud
