// CSceneEffectLight: a point light that behaves like an effect (fire glows,
// flashes, muzzle flares). Owns an omni render light loaded from the effect's
// light resource, moves it with the item, ticks its animation 30 times a
// second of real time and ties its intensity to the effect's alpha, so fades
// dim the light.
#pragma once

#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderLight;
}

namespace engine::scene::sceneItems {

class CSceneEffectLight : public CSceneEffect {
public:
    // Seconds per animation tick (a float slightly below 1/30).
    static constexpr float kTickTime = 0.0333333f;
    // Every light group.
    static constexpr unsigned kLightMask = 0x7fffu;

    // Makes the omni render light through the render system.
    CSceneEffectLight();
    // Takes over the given render light ("CRenderLight"; tests).
    explicit CSceneEffectLight(engine::render::IRenderItem* pRenderLight);
    // Frees the render light.
    ~CSceneEffectLight() override;

    // Loads the light, takes its bounds, reaches every light group.
    void OnResourceSet() override;
    // Stores the alpha and makes it the light's intensity.
    void SetAlpha(float fAlpha) override;

    // Life, fade and delay with the frame's dt, then the light follows and ticks.
    void OnTransformUpdated(float fTime) override;
    void Activate() override;
    void Deactivate() override;
    // The render light, whatever the item's flags.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;
    // The light ticks while in view or never culled.
    void SetInView(bool bInView) override;
    // Life left and the render light still enabled.
    bool IsActive() override;

    // The render light, null when it could not be made.
    engine::render::CRenderLight* GetRenderLight() const { return m_pLight; }
    // Frame time not yet consumed by ticks.
    float GetTickTime() const { return m_fTickTime; }
    // True while the light's animation ticks.
    bool IsTicking() const { return m_bTicking; }

private:
    engine::render::IRenderItem* m_pItem = nullptr;
    engine::render::CRenderLight* m_pLight = nullptr;
    float m_fTickTime = 0.0f;
    bool m_bTicking = true;
};

}  // namespace engine::scene::sceneItems
