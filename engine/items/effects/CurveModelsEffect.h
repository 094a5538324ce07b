// CCurveModelsEffect: the handle of a model repeated along a curve of node matrices (whips, chains).
#pragma once

#include "base/math/Matrix4x4.h"
#include "engine/items/effects/IEffectBase.h"
#include "engine/spatial/Color.h"

namespace engine::scene::sceneItems {
class CSceneEffectCurveModels;
}

namespace engine::items::effect {

class CCurveModelsEffect : public IEffectBase {
public:
    static constexpr int kKind = 19;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CCurveModelsEffect(uint32_t uId);
    ~CCurveModelsEffect() override = default;

    // count identity node matrices; param is the link cap, value the link spacing.
    void SetCurveNodes(unsigned uCount, int iParam, float fValue);
    // Node index's matrix into out; an index past the count leaves out as it is.
    void GetCurveNodeMatrix(unsigned uIndex, base::math::CMatrix4x4& out);
    // An index past the count is ignored.
    void SetCurveNodeMatrix(unsigned uIndex, const base::math::CMatrix4x4& m);
    // "Constant0Color" of the link model's first material.
    void SetColor(const engine::spatial::CColor& colour);

    engine::scene::sceneItems::CSceneEffectCurveModels* GetCurveModels() const { return m_pScene; }

private:
    engine::scene::sceneItems::CSceneEffectCurveModels* m_pScene = nullptr;
};

}  // namespace engine::items::effect
