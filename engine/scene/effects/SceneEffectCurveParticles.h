// CSceneEffectCurveParticles: particles that flow along a curve through a
// chain of points (along a whip, a beam). Point 0 is the effect item itself;
// points 1 to N - 1 are dummies the effect makes, owns and updates. Every
// frame the world matrices of all points go to the curve-particles render
// effect, which moves its particles along the curve.
#pragma once

#include "base/global/RntVector.h"
#include "base/math/Matrix4x4.h"
#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderEffectCurveParticles;
}

namespace engine::scene::sceneItems {

class CSceneDummy;

class CSceneEffectCurveParticles : public CSceneEffect {
public:
    // Makes the render effect through the render system.
    CSceneEffectCurveParticles();
    // Takes over the given render effect ("CRenderEffectCurveParticles"; tests).
    explicit CSceneEffectCurveParticles(engine::render::IRenderItem* pRenderItem);
    // Frees the dummies (their links cut first) and the render effect.
    ~CSceneEffectCurveParticles() override;

    // Hands the resource to the render effect.
    void OnResourceSet() override;
    // Stores the flag and passes it on.
    void SetEmitting(bool bEmitting) override;
    // The render effect's point count.
    int GetPointCount() override;
    // n points: the old dummies go, n - 1 new ones are made in the effect's scene.
    void SetPointCount(int n) override;
    // Passed to the render effect (the curve is cleared: the flow stops).
    void Signal() override;

    // The scene item of point i + 1 (dummy i), or null.
    ISceneItem* GetPoint(int i);
    // Point i (0: the effect, else dummy i - 1) takes the matrix's translation as its position.
    void SetPointPosition(int i, const base::math::CMatrix4x4& matrix);

    // Hands every point's world matrix to the render effect and advances it.
    void OnTransformUpdated(float fTime) override;
    // The transform's own visibility change (a pending delayed one stays).
    void SetVisible(bool bVisible) override;
    void Activate() override;
    void Deactivate() override;
    // The render effect, whatever the item's flags.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    // Keeps the dummies in the effect's scene.
    void SetScene(engine::scene::CScene* pScene) override;
    void ClearScene() override;

    engine::render::CRenderEffectCurveParticles* GetRenderItem() const { return m_pRenderItem; }
    // The number of dummies (points 1 to N - 1).
    int GetDummyCount() const { return static_cast<int>(m_points.GetCount()); }

private:
    // Cuts every dummy's links (keeping world placements) and deletes it.
    void FreeDummies();

    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderEffectCurveParticles* m_pRenderItem = nullptr;
    base::global::CRntVector<CSceneDummy*> m_points{10, 10};
};

}  // namespace engine::scene::sceneItems
