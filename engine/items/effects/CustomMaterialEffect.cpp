// CCustomMaterialEffect.
#include "engine/items/effects/CustomMaterialEffect.h"

#include "base/mem/Memory.h"
#include "engine/items/IItemEngine.h"
#include "engine/scene/effects/SceneEffectCustomMaterial.h"
#include "engine/scene/items/SceneItem.h"

namespace engine::items::effect {

// Keeps the target list of a custom-material scene effect in step with the handle's parent, and
// lets callers add or remove further models by hand. Attaching runs the base attach first and then
// adds the parent's node; detaching removes that node while the parent link still exists. These
// paths and the two manual calls pass on only nodes that answer "CSceneModel", so any other parent
// is attached without being covered.
CCustomMaterialEffect::CCustomMaterialEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectCustomMaterial>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    SetKind(kKind);
}

namespace {

// The node's scene item when it is a scene model, else null.
engine::scene::sceneItems::ISceneItem* AsModel(engine::scene::sceneItems::ISceneItem* pNode) {
    return pNode != nullptr && pNode->GetInterface("CSceneModel") != nullptr ? pNode : nullptr;
}

}  // namespace

bool CCustomMaterialEffect::AttachTo(engine::items::IPlaceableItem* pParent) {
    // A refused attach leaves the targets untouched, and pParent is dereferenced only after the
    // base has accepted it.
    if (!IPlaceableItem::AttachTo(pParent)) return false;
    if (m_pScene != nullptr) {
        if (engine::scene::sceneItems::ISceneItem* pModel = AsModel(pParent->GetSceneNode()))
            m_pScene->AddTarget(pModel);
    }
    return true;
}

bool CCustomMaterialEffect::DetachFromParent() {
    // The parent is read from the scene effect's own node, so this must run before the detach
    // below breaks that link.
    if (m_pScene != nullptr && m_pScene->GetParent() != nullptr) {
        // The interface answer is cast to the type that was asked for by name before it becomes an
        // ISceneItem; a null answer stays null and AsModel turns it away.
        auto* pParent = static_cast<engine::scene::sceneItems::ISceneItem*>(
            static_cast<engine::scene::sceneItems::CSceneItem*>(m_pScene->GetParent()->GetInterface("CSceneItem")));
        if (engine::scene::sceneItems::ISceneItem* pModel = AsModel(pParent)) m_pScene->RemoveTarget(pModel);
    }
    // Through the engine when it runs; its detach keeps the world placement too.
    IItemEngine* pEngine = IItemEngine::GetRunningEngine();
    if (pEngine != nullptr && pEngine->GetSceneManager() != nullptr) return pEngine->DetachItem(this);
    return IPlaceableItem::DetachFromParent();
}

void CCustomMaterialEffect::AddModel(engine::items::IPlaceableItem* pModel) {
    if (m_pScene == nullptr || pModel == nullptr) return;
    if (engine::scene::sceneItems::ISceneItem* pItem = AsModel(pModel->GetSceneNode())) m_pScene->AddTarget(pItem);
}

void CCustomMaterialEffect::RemoveModel(engine::items::IPlaceableItem* pModel) {
    if (m_pScene == nullptr || pModel == nullptr) return;
    if (engine::scene::sceneItems::ISceneItem* pItem = AsModel(pModel->GetSceneNode())) m_pScene->RemoveTarget(pItem);
}

}  // namespace engine::items::effect
