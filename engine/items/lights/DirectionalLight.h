// CDirectionalLight: the handle of a directional light (item kind 4); its scene light is a
// CSceneLightDirectional of the light's name.
#pragma once

#include "base/global/StrId.h"
#include "engine/items/lights/ILightBase.h"

namespace engine::scene::sceneItems {
class CSceneLightDirectional;
}

namespace engine::items::light {

class CDirectionalLight : public ILightBase {
public:
    static constexpr int kKind = 4;

    // Makes the scene light of the name (tag 9), inactive.
    CDirectionalLight(uint32_t uId, const base::global::CStrId& name);
    // The scene light goes with the placeable part.
    ~CDirectionalLight() override = default;

    // The scene light, or null.
    engine::scene::sceneItems::CSceneLightDirectional* GetSceneLightDirectional() const {
        return m_pSceneLightDirectional;
    }

private:
    CDirectionalLight(uint32_t uId, engine::scene::sceneItems::CSceneLightDirectional* pSceneLight);

    engine::scene::sceneItems::CSceneLightDirectional* m_pSceneLightDirectional;
};

}  // namespace engine::items::light
