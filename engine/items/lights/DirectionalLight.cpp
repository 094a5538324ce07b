// Construction of CDirectionalLight.
#include "engine/items/lights/DirectionalLight.h"

#include "base/mem/Memory.h"
#include "engine/scene/lights/SceneLightDirectional.h"

namespace engine::items::light {

namespace {
// Allocates the scene light before the base constructor runs, since ILightBase needs the pointer
// as an argument. The public constructor feeds the result to the private one, which can then use
// it twice: for the base and for the typed member.
engine::scene::sceneItems::CSceneLightDirectional* NewSceneLight(const base::global::CStrId& name) {
    return base::mem::New<engine::scene::sceneItems::CSceneLightDirectional>(base::mem::E_ALLOC_GRX, name);
}
}  // namespace

CDirectionalLight::CDirectionalLight(uint32_t uId, const base::global::CStrId& name)
    : CDirectionalLight(uId, NewSceneLight(name)) {}

CDirectionalLight::CDirectionalLight(uint32_t uId, engine::scene::sceneItems::CSceneLightDirectional* pSceneLight)
    : ILightBase(uId, kKind, pSceneLight), m_pSceneLightDirectional(pSceneLight) {}

}  // namespace engine::items::light
