// CLightEffect: the handle of a point light that behaves like an effect.
#pragma once

#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectLight;
}

namespace engine::items::effect {

class CLightEffect : public IEffectBase {
public:
    static constexpr int kKind = 18;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CLightEffect(uint32_t uId);
    ~CLightEffect() override = default;

    engine::scene::sceneItems::CSceneEffectLight* GetLightEffect() const { return m_pLight; }

private:
    engine::scene::sceneItems::CSceneEffectLight* m_pLight = nullptr;
};

}  // namespace engine::items::effect
