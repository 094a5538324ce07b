// CSceneEffectCustomMaterial: an effect that lays a custom material over
// other models for a time (a freeze, a dissolve). Owns the render
// custom-material effect, which may be missing: then it draws nothing and
// ignores its targets. Never culled.
#pragma once

#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderEffectCustomMaterial;
}

namespace engine::scene::sceneItems {

class CSceneEffectCustomMaterial : public CSceneEffect {
public:
    // Makes the render effect through the render system.
    CSceneEffectCustomMaterial();
    // Takes over the given render effect ("CRenderEffectCustomMaterial"), or none.
    explicit CSceneEffectCustomMaterial(engine::render::IRenderItem* pRenderEffect);
    ~CSceneEffectCustomMaterial() override;

    // Hands the resource to the render effect; the sphere's radius becomes 0.
    void OnResourceSet() override;
    // The material is drawn over the target's render model (targets are scene models; others are ignored).
    void AddTarget(ISceneItem* pTarget);
    // The target's render model is drawn plain again.
    void RemoveTarget(ISceneItem* pTarget);
    // Stores the alpha and hands it to the render effect.
    void SetAlpha(float fAlpha) override;
    // The render effect's value; 0 without one.
    float GetAlpha() override;

    // While visible: life, fade and delay, then the render effect.
    void OnTransformUpdated(float fTime) override;
    void Deactivate() override;
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;

    engine::render::CRenderEffectCustomMaterial* GetRenderEffect() const { return m_pEffect; }

private:
    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderEffectCustomMaterial* m_pEffect = nullptr;
};

}  // namespace engine::scene::sceneItems
