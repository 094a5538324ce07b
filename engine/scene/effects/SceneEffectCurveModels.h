// CSceneEffectCurveModels: repeats a model along a curve given by a row of
// node matrices (the links of a whip or a chain). Owns the render
// curve-models effect, which keeps the matrices and lays the links.
#pragma once

#include "base/math/Matrix4x4.h"
#include "engine/scene/effects/SceneEffect.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class CRenderEffectCurveModels;
}

namespace engine::scene::sceneItems {

class CSceneEffectCurveModels : public CSceneEffect {
public:
    // Makes the render effect through the render system.
    CSceneEffectCurveModels();
    // Takes over the given render effect ("CRenderEffectCurveModels"; tests).
    explicit CSceneEffectCurveModels(engine::render::IRenderItem* pRenderEffect);
    ~CSceneEffectCurveModels() override;

    // Hands the resource to the render effect; the sphere's radius becomes 0.
    void OnResourceSet() override;
    // The number of node matrices.
    int GetPointCount() override;
    // count identity node matrices; param is the link cap, value the link spacing.
    void SetCurveNodes(unsigned uCount, int iParam, float fValue);
    // Node index's matrix into out; an index past the count leaves out as it is.
    void GetCurveNodeMatrix(unsigned uIndex, base::math::CMatrix4x4& out);
    // Stores node index's matrix; an index past the count is ignored.
    void SetCurveNodeMatrix(unsigned uIndex, const base::math::CMatrix4x4& m);
    // "Constant0Color" of the link model's first material; nothing without one.
    void SetColor(const engine::spatial::CColor& colour);

    // While visible: life, fade and delay, the render effect, its bounds.
    void OnTransformUpdated(float fTime) override;
    // Hiding a visible effect resets the links first.
    void SetVisible(bool bVisible) override;
    void Deactivate() override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;

    engine::render::CRenderEffectCurveModels* GetRenderEffect() const { return m_pEffect; }

private:
    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderEffectCurveModels* m_pEffect = nullptr;
};

}  // namespace engine::scene::sceneItems
