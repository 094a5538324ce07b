// IEffectBase: an effect handle that forwards every operation to its scene
// effect, which the concrete handle's constructor makes (tag 9) and the
// handle owns.
#pragma once

#include "engine/items/effects/IEffect.h"

namespace engine::scene::sceneItems {
class CSceneEffect;
}

namespace engine::items::effect {

class IEffectBase : public IEffect {
public:
    explicit IEffectBase(uint32_t uId) : IEffect(uId) {}
    ~IEffectBase() override = default;

    // The scene effect's Activate.
    void Init() override;
    // Detached from parent and children, then the scene effect's Deactivate.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // The scene effect takes the resource (and makes or loads its render side).
    void OnResourceSet() override;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return m_pSceneItem; }
    void OnOrderSet() override;
    void SetRenderable(bool bRenderable) override;
    bool IsRenderable() override;
    // The scene effect's rule: false once its life or its render side is done.
    bool IsActive() override;

    bool IsEmitting() override;
    void SetEmitting(bool bEmitting) override;
    float GetLife() override;
    void SetLife(float fLife) override;
    int GetSelectedPoint() override;
    void SelectPoint(int i) override;
    int GetPointCount() override;
    void SetPointCount(int n) override;
    bool GetFollowTimeScale() override;
    void SetFollowTimeScale(bool bFollow) override;
    float GetAlpha() override;
    void SetAlpha(float fAlpha) override;
    void StartFade(float fDuration, float fTarget, float fStart, bool bShowNow, bool bHideAtEnd) override;
    void SetVisibleAfter(float fDelay, bool bVisible) override;
    const char* GetResourceName() override;
    void Restart() override;
    void Signal() override;

    // The scene effect, null when its allocation failed.
    engine::scene::sceneItems::CSceneEffect* GetSceneEffect() const { return m_pEffect; }

protected:
    // Stores the scene effect as the handle's scene item.
    void SetSceneEffect(engine::scene::sceneItems::CSceneEffect* pEffect);

    engine::scene::sceneItems::CSceneEffect* m_pEffect = nullptr;
};

}  // namespace engine::items::effect
