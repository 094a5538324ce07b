// CAmbientLight: the handle of an ambient light (item kind 3); its scene light is a
// CSceneLightAmbient of the light's name.
#pragma once

#include "base/global/StrId.h"
#include "engine/items/lights/ILightBase.h"

namespace engine::scene::sceneItems {
class CSceneLightAmbient;
}

namespace engine::items::light {

class CAmbientLight : public ILightBase {
public:
    static constexpr int kKind = 3;

    // Makes the scene light of the name (tag 9), inactive.
    CAmbientLight(uint32_t uId, const base::global::CStrId& name);
    // The scene light goes with the placeable part.
    ~CAmbientLight() override = default;

    // The scene light, or null.
    engine::scene::sceneItems::CSceneLightAmbient* GetSceneLightAmbient() const { return m_pSceneLightAmbient; }

private:
    CAmbientLight(uint32_t uId, engine::scene::sceneItems::CSceneLightAmbient* pSceneLight);

    engine::scene::sceneItems::CSceneLightAmbient* m_pSceneLightAmbient;
};

}  // namespace engine::items::light
