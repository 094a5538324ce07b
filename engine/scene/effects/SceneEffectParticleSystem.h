// CSceneEffectParticleSystem: the scene item behind a particle-system effect.
// Owns a particle render effect; every frame hands it the item's world
// placement and runs the simulation in fixed steps of the system's period,
// spreading the emitter's move over the steps of one frame when the effect
// moves fast. Endless systems stop simulating out of view; finite ones never
// do. Can hide itself once its system has died.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/scene/effects/SceneEffect.h"

namespace engine::render {
class CRenderEffectParticleSystem;
class IRenderEffectParticleSystem;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneEffectParticleSystem : public CSceneEffect {
public:
    // Moves shorter than this are not spread over the steps.
    static constexpr float kMinLerpDistance = 0.1f;
    // Moves at least this long are jumps, never spread.
    static constexpr float kMaxLerpDistance = 10000.0f;

    // The render effect is made from the render system when the resource is set.
    CSceneEffectParticleSystem();
    // Takes over the given render effect ("CRenderEffectParticleSystem"; tests, ragdolls).
    explicit CSceneEffectParticleSystem(engine::render::IRenderItem* pRenderItem);
    // Frees the render effect's graphics item and the render effect.
    ~CSceneEffectParticleSystem() override;

    // Loads the system, takes its period, bounds and culling rule.
    void OnResourceSet() override;
    // Stores the flag and switches the system's emission.
    void SetEmitting(bool bEmitting) override;
    // Rewinds the emitters and empties the sets.
    void Restart() override;
    // The render effect, null before the resource is set.
    engine::render::IRenderEffectParticleSystem* GetRenderItem() const { return m_pRenderItem; }

    // Scales dt, runs life, fade and delay, then places and steps the system.
    void OnTransformUpdated(float fTime) override;
    // Showing a hidden effect makes its next update jump; hide-when-dead ends.
    void SetVisible(bool bVisible) override;
    // The render item is made when the resource is set.
    void Activate() override {}
    // Frees the render effect's graphics item.
    void Deactivate() override;
    // Decides whether the system keeps simulating out of view.
    void SetInView(bool bInView) override;
    // Life left, a render effect and a living system.
    bool IsActive() override;
    // The render effect while renderable and active.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    bool GetBoundingSphere(engine::spatial::CSphere& out) override;

    // Hides the item once the system has died; showing it again cancels this.
    void SetHideWhenDead(bool bHide) { m_bHideWhenDead = bHide; }
    bool GetHideWhenDead() const { return m_bHideWhenDead; }
    // Frame time not yet consumed by steps, and the period.
    float GetStepTime() const { return m_fStepTime; }
    float GetPeriod() const { return m_fPeriod; }
    // True while the system is stepped.
    bool IsSimulating() const { return m_bSimulate; }

protected:
    // Places the render effect at p and applies its transform; the sphere follows.
    void PlaceRenderItem(const base::math::CVector3D& p);

    engine::render::IRenderEffectParticleSystem* m_pRenderItem = nullptr;
    engine::render::IRenderItem* m_pOwnedItem = nullptr;
    bool m_bJumpPending = true;
    bool m_bHideWhenDead = false;
    float m_fStepTime = 0.0f;
    float m_fPeriod = 0.0f;
    bool m_bSimulate = true;
};

}  // namespace engine::scene::sceneItems
