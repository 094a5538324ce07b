// CSceneEffectLightning: a bolt between the effect's own position and an end
// node that the game places on its own (a hand and a target). The bolt is
// made by the lightning render effect; this item hands it both end points,
// the clock and takes back its bounds every frame.
#pragma once

#include "engine/scene/effects/SceneDummy.h"
#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderEffectLightning;
}

namespace engine::scene::sceneItems {

class CSceneEffectLightning : public CSceneEffect {
public:
    // Makes the render effect through the render system; the end node is activated.
    CSceneEffectLightning();
    // Takes over the given render effect ("CRenderEffectLightning"; tests).
    explicit CSceneEffectLightning(engine::render::IRenderItem* pRenderEffect);
    // Cuts the end node's links (keeping world placements), then frees the render effect.
    ~CSceneEffectLightning() override;

    // Loads the bolt and takes its bounds.
    void OnResourceSet() override;
    void Deactivate() override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;
    // The end node joins the same scene.
    void SetScene(engine::scene::CScene* pScene) override;
    void ClearScene() override;

    // Scales dt, runs life, fade and delay, then hands the end points to the bolt.
    void OnTransformUpdated(float fTime) override;

    // The node that carries the bolt's far end (point 0).
    CSceneDummy& GetEndNode() { return m_endNode; }
    engine::render::CRenderEffectLightning* GetRenderEffect() const { return m_pEffect; }

private:
    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderEffectLightning* m_pEffect = nullptr;
    CSceneDummy m_endNode;
};

}  // namespace engine::scene::sceneItems
