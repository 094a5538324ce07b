// CLightningEffect.
#include "engine/items/effects/LightningEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectLightning.h"

namespace engine::items::effect {

// Makes the bolt's scene effect and answers node requests by the selected point: 0 gives the end
// node held by the scene effect, 1 the effect item. GetSceneItem ignores the selection, so it
// names the same item whichever point is being placed.
CLightningEffect::CLightningEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectLightning>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    SetKind(kKind);
}

engine::scene::sceneItems::ISceneItem* CLightningEffect::GetSceneItem() { return m_pSceneItem; }

engine::scene::sceneItems::ISceneItem* CLightningEffect::GetSceneNode() {
    if (m_pScene == nullptr) return nullptr;
    return m_iSelected == 0 ? static_cast<engine::scene::sceneItems::ISceneItem*>(&m_pScene->GetEndNode())
                            : m_pSceneItem;
}

void CLightningEffect::SelectPoint(int i) {
    // An index such as 2 or -1 leaves the earlier selection in place.
    if (i == 0 || i == 1) m_iSelected = i;
}

}  // namespace engine::items::effect
