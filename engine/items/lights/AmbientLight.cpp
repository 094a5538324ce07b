// Construction of CAmbientLight.
#include "engine/items/lights/AmbientLight.h"

#include "base/mem/Memory.h"
#include "engine/scene/lights/SceneLightAmbient.h"

namespace engine::items::light {

namespace {
// Makes the scene light ahead of the handle's bases, because ILightBase takes the pointer in its
// constructor. The public constructor therefore delegates to the private one, which passes the
// pointer on and keeps it in its concrete type.
engine::scene::sceneItems::CSceneLightAmbient* NewSceneLight(const base::global::CStrId& name) {
    return base::mem::New<engine::scene::sceneItems::CSceneLightAmbient>(base::mem::E_ALLOC_GRX, name);
}
}  // namespace

CAmbientLight::CAmbientLight(uint32_t uId, const base::global::CStrId& name)
    : CAmbientLight(uId, NewSceneLight(name)) {}

CAmbientLight::CAmbientLight(uint32_t uId, engine::scene::sceneItems::CSceneLightAmbient* pSceneLight)
    : ILightBase(uId, kKind, pSceneLight), m_pSceneLightAmbient(pSceneLight) {}

}  // namespace engine::items::light
