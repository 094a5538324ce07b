// CLightEffect.
#include "engine/items/effects/LightEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectLight.h"

namespace engine::items::effect {

// Makes the light's scene effect and registers it with the base, whose forwards then carry the
// effect calls to it.
CLightEffect::CLightEffect(uint32_t uId) : IEffectBase(uId) {
    m_pLight = base::mem::New<engine::scene::sceneItems::CSceneEffectLight>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pLight);
    SetKind(kKind);
}

}  // namespace engine::items::effect
