// CModelEffect.
#include "engine/items/effects/ModelEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectModel.h"

namespace engine::items::effect {

// Makes the model's scene effect, registers it with the base, and adds two calls that turn a text
// name into a CStrId before handing it on.
CModelEffect::CModelEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectModel>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    SetKind(kKind);
}

void CModelEffect::SetColorOverride(const char* pProperty, const engine::spatial::CColor& colour) {
    if (m_pScene != nullptr && pProperty != nullptr)
        m_pScene->SetColorOverride(base::global::CStrId(pProperty), colour);
}

bool CModelEffect::SetMeshGroupVisible(const char* pGroup, bool bVisible) {
    // The tests run left to right, so no CStrId is built from a null name; false therefore also
    // covers a null name or a null scene effect.
    return m_pScene != nullptr && pGroup != nullptr &&
           m_pScene->SetMeshGroupVisible(base::global::CStrId(pGroup), bVisible);
}

}  // namespace engine::items::effect
