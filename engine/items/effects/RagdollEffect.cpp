// CRagdollEffect and its bones.
#include "engine/items/effects/RagdollEffect.h"

#include "base/mem/Memory.h"
#include "engine/render/model/IRenderModelSkeletal.h"
#include "engine/scene/effects/SceneEffectRagdoll.h"
#include "engine/scene/items/SceneItem.h"

using engine::scene::sceneItems::CSceneEffectRagdoll;
using engine::scene::sceneItems::ISceneItem;
using engine::utils::TRagdollNode;

namespace engine::items::effect {

namespace {

// Gives each node of a model's skeleton a TRagdollNode and hands these to the ragdoll scene
// effect. AttachTo finds the model's scene item, directly or through an attach transform, and
// TakeBones looks up the skeleton and builds the nodes. The handle owns the nodes through m_bones
// while the scene effect is given the same pointers, so ClearNodes has to come before FreeBones.
CSceneEffectRagdoll* NewRagdoll() { return base::mem::New<CSceneEffectRagdoll>(base::mem::E_ALLOC_GRX); }

// The skeletal render model among the item's render items, or null.
engine::render::IRenderModelSkeletal* FindSkeleton(ISceneItem* pItem) {
    if (pItem == nullptr) return nullptr;
    base::global::CRntVector<engine::render::IRenderItem*> items;
    pItem->CollectRenderItems(items);
    // The first render item that answers the interface wins; later ones are not looked at.
    for (engine::render::IRenderItem* pRender : items) {
        if (pRender == nullptr) continue;
        if (void* p = pRender->GetInterface("IRenderModelSkeletal"))
            return static_cast<engine::render::IRenderModelSkeletal*>(p);
    }
    return nullptr;
}

}  // namespace

CRagdollEffect::CRagdollEffect(uint32_t uId) : CParticleSystemEffect(uId, NewRagdoll()) {
    // The downcast holds because NewRagdoll made this very object; a failed allocation stays null.
    m_pRagdoll = static_cast<CSceneEffectRagdoll*>(m_pParticles);
    // Replaces the kind 13 that the base constructor has already set with 14.
    SetKind(kKind);
}

CRagdollEffect::~CRagdollEffect() {
    if (m_pRagdoll != nullptr) m_pRagdoll->ClearNodes();
    FreeBones();
}

void CRagdollEffect::FreeBones() {
    for (TRagdollNode* pNode : m_bones) base::mem::Delete(pNode);
    // Emptying the list keeps a second call from deleting the same nodes again.
    m_bones.Resize(0);
}

void CRagdollEffect::TakeBones(ISceneItem* pModelItem) {
    engine::render::IRenderModelSkeletal* pSkeleton = FindSkeleton(pModelItem);
    // Tested before anything is cleared, so a model without a skeleton leaves the earlier bones in
    // place.
    if (pSkeleton == nullptr || m_pRagdoll == nullptr) return;
    m_pRagdoll->ClearNodes();
    FreeBones();
    for (int i = 0; i < pSkeleton->GetNodeCount(); ++i) {
        auto* pNode = base::mem::New<TRagdollNode>(base::mem::E_ALLOC_GRX);
        // A failed allocation keeps the nodes made so far: if index 12 fails, nodes 0 to 11 stay
        // listed and in use.
        if (pNode == nullptr) break;
        // The node follows its bone from now on.
        pNode->m_pSkeleton = pSkeleton;
        pNode->m_bone = pSkeleton->GetNodeName(i);
        pNode->m_pOwner = pModelItem;
        m_bones.PushBack(pNode);
        m_pRagdoll->AddNode(pNode);
    }
}

bool CRagdollEffect::AttachTo(engine::items::IPlaceableItem* pParent) {
    if (!IPlaceableItem::AttachTo(pParent)) return false;
    if (pParent->GetKind() == kSkeletalModelKind) {
        TakeBones(pParent->GetSceneNode());
    } else if (pParent->GetKind() == kAttachTransformKind && pParent->GetSceneNode() != nullptr) {
        // The attach transform's own parent must be the model.
        engine::scene::sceneNodes::INode* pModelNode = pParent->GetSceneNode()->GetParent();
        if (pModelNode != nullptr) {
            auto* pModelItem =
                static_cast<engine::scene::sceneItems::CSceneItem*>(pModelNode->GetInterface("CSceneItem"));
            if (pModelItem != nullptr) TakeBones(pModelItem);
        }
    }
    // True reports the attach alone; it is also returned when no skeleton was found and no bones
    // were taken.
    return true;
}

}  // namespace engine::items::effect
