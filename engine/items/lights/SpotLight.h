// CSpotLight: the handle of a spot light (item kind 5); its scene light is a
// CSceneLightSpot of the light's name.
#pragma once

#include "base/global/StrId.h"
#include "engine/items/lights/ILightBase.h"

namespace engine::scene::sceneItems {
class CSceneLightSpot;
}

namespace engine::items::light {

class CSpotLight : public ILightBase {
public:
    static constexpr int kKind = 5;

    // Makes the scene light of the name (tag 9), inactive.
    CSpotLight(uint32_t uId, const base::global::CStrId& name);
    // The scene light goes with the placeable part.
    ~CSpotLight() override = default;

    // The scene light, or null.
    engine::scene::sceneItems::CSceneLightSpot* GetSceneLightSpot() const { return m_pSceneLightSpot; }

private:
    CSpotLight(uint32_t uId, engine::scene::sceneItems::CSceneLightSpot* pSceneLight);

    engine::scene::sceneItems::CSceneLightSpot* m_pSceneLightSpot;
};

}  // namespace engine::items::light
