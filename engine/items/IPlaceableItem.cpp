// Forwards of IPlaceableItem to its scene item.
#include "engine/items/IPlaceableItem.h"

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/items/ItemPlacement.h"

using base::math::CVector3D;
using engine::scene::sceneItems::ISceneItem;

namespace engine::items {

// Passes transform, visibility, hiding and culling calls to whatever scene object GetSceneNode
// returns at that moment, so a subclass can redirect them by overriding it. IsHidden,
// IsCullingEnabled and IsActive ask GetSceneItem instead. The handle owns m_pSceneItem and deletes
// it here through the field, because the getters are pure virtual at this level and the derived
// part is already destroyed. Release only undoes the links; the scene item lives on until the
// destructor runs.
IPlaceableItem::~IPlaceableItem() {
    // No scene item when its allocation failed.
    if (m_pSceneItem == nullptr) return;
    base::mem::Delete(m_pSceneItem);
    m_pSceneItem = nullptr;
}

void IPlaceableItem::Release() {
    DetachFromParent();
    DetachChildren();
}

// Returns the caller's own object so the call can be nested in an expression; without a node it
// still holds what the caller put there.
CVector3D& IPlaceableItem::GetWorldPosition(CVector3D& out) {
    if (ISceneItem* p = GetSceneNode()) p->GetWorldPosition(out);
    return out;
}

void IPlaceableItem::SetPosition(const CVector3D& vPosition) {
    if (ISceneItem* p = GetSceneNode()) p->SetPosition(vPosition);
}

CVector3D& IPlaceableItem::GetWorldRotation(CVector3D& out) {
    if (ISceneItem* p = GetSceneNode()) p->GetWorldRotation(out);
    return out;
}

void IPlaceableItem::SetRotation(const CVector3D& vRotation) {
    if (ISceneItem* p = GetSceneNode()) p->SetRotation(vRotation);
}

float IPlaceableItem::GetUniformScale() {
    ISceneItem* p = GetSceneNode();
    return p != nullptr ? p->GetUniformScale() : 0.0f;
}

void IPlaceableItem::SetUniformScale(float fScale) {
    if (ISceneItem* p = GetSceneNode()) p->SetUniformScale(fScale);
}

bool IPlaceableItem::IsVisible() {
    ISceneItem* p = GetSceneNode();
    return p != nullptr && p->IsVisible();
}

void IPlaceableItem::SetVisible(bool bVisible) {
    if (ISceneItem* p = GetSceneNode()) p->SetVisible(bVisible);
}

bool IPlaceableItem::AttachTo(IPlaceableItem* pParent) {
    // No parent: nothing to attach to (documented false).
    if (pParent == nullptr) return false;
    // Both ends are resolved through GetSceneNode, so the link joins the nodes the two handles
    // present now, not necessarily their owned items.
    return AttachSceneNode(GetSceneNode(), pParent->GetSceneNode());
}

bool IPlaceableItem::DetachFromParent() { return DetachSceneNode(GetSceneNode()); }

bool IPlaceableItem::DetachChildren() { return DetachSceneChildren(GetSceneNode()); }

void IPlaceableItem::SetHidden(bool bHidden) {
    if (ISceneItem* p = GetSceneNode()) p->SetHidden(bHidden);
}

// Reads from GetSceneItem while SetHidden writes to GetSceneNode; the answer reflects that write
// only when both return the same object.
bool IPlaceableItem::IsHidden() {
    ISceneItem* p = GetSceneItem();
    return p != nullptr && p->IsHidden();
}

void IPlaceableItem::SetCullingEnabled(bool bEnabled) {
    if (ISceneItem* p = GetSceneNode()) p->SetCullingEnabled(bEnabled);
}

bool IPlaceableItem::IsCullingEnabled() {
    ISceneItem* p = GetSceneItem();
    return p != nullptr && p->IsCullingEnabled();
}

bool IPlaceableItem::IsActive() {
    ISceneItem* p = GetSceneItem();
    return p != nullptr && p->IsActive();
}

}  // namespace engine::items
