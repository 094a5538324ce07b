// Attaching and detaching scene nodes.
#include "engine/scene/items/ItemPlacement.h"

#include "base/math/Vector3D.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/nodes/Transform.h"

using base::math::CVector3D;
using engine::scene::sceneItems::ISceneItem;
using engine::scene::sceneNodes::INode;
using engine::scene::sceneNodes::ITransform;

namespace engine::items {

namespace {

// Unlinks the node from its parent; world position and rotation become local.
void Unparent(INode* pNode) {
    INode* pParent = pNode->GetParent();
    if (pParent != nullptr) pParent->RemoveChild(pNode);
    ITransform* pTransform = static_cast<engine::scene::sceneNodes::CTransform*>(pNode->GetInterface("CTransform"));
    if (pTransform == nullptr) {
        pNode->SetParent(nullptr);
        return;
    }
    CVector3D position;
    CVector3D rotation;
    pTransform->GetWorldPosition(position);
    pTransform->GetWorldRotation(rotation);
    pNode->SetParent(nullptr);
    pTransform->SetPosition(position);
    pTransform->SetRotation(rotation);
}

}  // namespace

bool AttachSceneNode(ISceneItem* pChild, ISceneItem* pParent) {
    // Handles hand in nodes they may lack (a missing scene item, a root without parent): false, no change.
    if (pChild == nullptr || pParent == nullptr) return false;
    if (pChild->IsChildOf(pParent)) return false;
    if (pChild->GetScene() != pParent->GetScene()) return false;
    for (INode* p = pParent; p != nullptr; p = p->GetParent()) {
        if (p == static_cast<INode*>(pChild)) return false;
    }
    if (INode* pOld = pChild->GetParent()) pOld->RemoveChild(pChild);
    pParent->AddChild(pChild);
    pChild->SetParent(pParent);
    return true;
}

bool DetachSceneNode(ISceneItem* pNode) {
    // Likewise: no node, or a root, has nothing to detach.
    if (pNode == nullptr || pNode->GetParent() == nullptr) return false;
    Unparent(pNode);
    return true;
}

bool DetachSceneChildren(ISceneItem* pNode) {
    if (pNode == nullptr) return false;
    int count = pNode->GetChildCount();
    if (count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        INode* pChild = pNode->GetChild(0);
        if (pChild == nullptr) break;
        pNode->RemoveChild(pChild);
        Unparent(pChild);
    }
    return true;
}

}  // namespace engine::items
