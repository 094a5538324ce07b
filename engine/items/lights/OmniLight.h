// COmniLight: the handle of an omni light (item kind 6); its scene light is a
// CSceneLightOmni of the light's name.
#pragma once

#include "base/global/StrId.h"
#include "engine/items/lights/ILightBase.h"

namespace engine::scene::sceneItems {
class CSceneLightOmni;
}

namespace engine::items::light {

class COmniLight : public ILightBase {
public:
    static constexpr int kKind = 6;

    // Makes the scene light of the name (tag 9), inactive.
    COmniLight(uint32_t uId, const base::global::CStrId& name);
    // The scene light goes with the placeable part.
    ~COmniLight() override = default;

    // The scene light, or null.
    engine::scene::sceneItems::CSceneLightOmni* GetSceneLightOmni() const { return m_pSceneLightOmni; }

private:
    COmniLight(uint32_t uId, engine::scene::sceneItems::CSceneLightOmni* pSceneLight);

    engine::scene::sceneItems::CSceneLightOmni* m_pSceneLightOmni;
};

}  // namespace engine::items::light
