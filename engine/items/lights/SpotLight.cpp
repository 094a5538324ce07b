// Construction of CSpotLight.
#include "engine/items/lights/SpotLight.h"

#include "base/mem/Memory.h"
#include "engine/scene/lights/SceneLightSpot.h"

namespace engine::items::light {

namespace {
// Allocates the spot scene light ahead of the base class: the public constructor delegates to the
// private one with this helper's result, so ILightBase and the typed member receive the same
// pointer.
engine::scene::sceneItems::CSceneLightSpot* NewSceneLight(const base::global::CStrId& name) {
    return base::mem::New<engine::scene::sceneItems::CSceneLightSpot>(base::mem::E_ALLOC_GRX, name);
}
}  // namespace

CSpotLight::CSpotLight(uint32_t uId, const base::global::CStrId& name) : CSpotLight(uId, NewSceneLight(name)) {}

CSpotLight::CSpotLight(uint32_t uId, engine::scene::sceneItems::CSceneLightSpot* pSceneLight)
    : ILightBase(uId, kKind, pSceneLight), m_pSceneLightSpot(pSceneLight) {}

}  // namespace engine::items::light
