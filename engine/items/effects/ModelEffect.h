// CModelEffect: the handle of an effect that shows a model for a time.
#pragma once

#include "engine/items/effects/IEffectBase.h"
#include "engine/spatial/Color.h"

namespace engine::scene::sceneItems {
class CSceneEffectModel;
}

namespace engine::items::effect {

class CModelEffect : public IEffectBase {
public:
    static constexpr int kKind = 16;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CModelEffect(uint32_t uId);
    ~CModelEffect() override = default;

    // Material 0's colour of the named property.
    void SetColorOverride(const char* pProperty, const engine::spatial::CColor& colour);
    // The mesh group's visibility; false when the model has no such group.
    bool SetMeshGroupVisible(const char* pGroup, bool bVisible);

    engine::scene::sceneItems::CSceneEffectModel* GetModelEffect() const { return m_pScene; }

private:
    engine::scene::sceneItems::CSceneEffectModel* m_pScene = nullptr;
};

}  // namespace engine::items::effect
