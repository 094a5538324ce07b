// CCurveParticlesEffect: the handle of particles that flow along a curve of points: point 0 is the effect item, point i
// the curve's dummy i - 1; the placement operations, and attaching, act on the selected point.
#pragma once

#include "base/math/Matrix4x4.h"
#include "engine/items/effects/IEffectBase.h"

namespace engine::scene::sceneItems {
class CSceneEffectCurveParticles;
}

namespace engine::items::effect {

class CCurveParticlesEffect : public IEffectBase {
public:
    static constexpr int kKind = 20;
    // Makes its scene effect (tag 9) and sets the kind.
    explicit CCurveParticlesEffect(uint32_t uId);
    ~CCurveParticlesEffect() override = default;

    // The effect item, which the engine adds to scenes and waits for.
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override;
    // The selected point's node (placement and attaching go through it).
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override;
    int GetSelectedPoint() override { return m_iSelected; }
    // i when 0 <= i < the point count; other values are ignored.
    void SelectPoint(int i) override;
    // Point i takes the matrix's translation as its position.
    void SetPointFromMatrix(int i, const base::math::CMatrix4x4& matrix);

    engine::scene::sceneItems::CSceneEffectCurveParticles* GetCurveEffect() const { return m_pScene; }

private:
    int m_iSelected = 0;
    engine::scene::sceneItems::CSceneEffectCurveParticles* m_pScene = nullptr;
};

}  // namespace engine::items::effect
