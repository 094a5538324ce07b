// Construction of COmniLight.
#include "engine/items/lights/OmniLight.h"

#include "base/mem/Memory.h"
#include "engine/scene/lights/SceneLightOmni.h"

namespace engine::items::light {

namespace {
// Allocates the omni scene light before the base class is built: the public constructor calls this
// helper and delegates to the private one, which passes the pointer to ILightBase and keeps a
// typed copy.
engine::scene::sceneItems::CSceneLightOmni* NewSceneLight(const base::global::CStrId& name) {
    return base::mem::New<engine::scene::sceneItems::CSceneLightOmni>(base::mem::E_ALLOC_GRX, name);
}
}  // namespace

COmniLight::COmniLight(uint32_t uId, const base::global::CStrId& name) : COmniLight(uId, NewSceneLight(name)) {}

COmniLight::COmniLight(uint32_t uId, engine::scene::sceneItems::CSceneLightOmni* pSceneLight)
    : ILightBase(uId, kKind, pSceneLight), m_pSceneLightOmni(pSceneLight) {}

}  // namespace engine::items::light
