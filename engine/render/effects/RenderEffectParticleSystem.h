// CRenderEffectParticleSystem: the render item of a particle effect. Owns one
// particle system (a gfx item built from a ".bcptl" file), places it from a
// position, Euler rotation and scale composed only when one of them changed,
// reads the file's behaviour switches ("LerpPosition", "AutoOrient",
// "BlockRotate", "Preload", "BSphereRadius") and steps it on request. Without
// a particle system every operation that needs one does nothing or answers
// the value of a new system.
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/render/effects/IRenderEffectParticleSystem.h"
#include "engine/render/renderItems/RenderEffect.h"

namespace qvapi::particle {
class CParticleSystem;
}

namespace engine::render {

class CRenderEffectParticleSystem : public CRenderEffect, public virtual IRenderEffectParticleSystem {
public:
    // Longest velocity kept.
    static constexpr float kMaxVelocity = 25.0f;
    // Added to the first angle of the auto-orient rotation.
    static constexpr float kOrientPitch = 1.57f;

    // No particle system; registers "CRenderEffectParticleSystem".
    CRenderEffectParticleSystem();
    // The particle system is left to ReleaseGfxItem.
    ~CRenderEffectParticleSystem() override = default;

    // 1024: particle system.
    int GetKind() override;
    // The particle system (null before LoadResource).
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Hands the particle system to the gfx item manager and forgets it.
    void ReleaseGfxItem() override;
    // Composes the world matrix into the particle system when it changed.
    void Update(float dt) override;
    // Creates the particle system from the resource's file and reads its switches.
    void LoadResource(base::res::CRes* pResource) override;

    void Advance() override;
    base::math::CVector3D GetPosition() override;
    void SetPosition(const base::math::CVector3D& v) override;
    base::math::CVector3D GetRotation() override;
    void SetRotation(const base::math::CVector3D& v) override;
    base::math::CVector3D GetScale() override;
    void SetScale(const base::math::CVector3D& v) override;
    base::math::CVector3D GetVelocity() override;
    void SetVelocity(const base::math::CVector3D& v) override;
    bool IsAlive() override;
    bool IsEmitting() override;
    void SetEmitting(bool bEmitting) override;
    bool GetLerpPosition() override;
    void SetLerpPosition(bool bLerp) override;
    float GetStepTime() override;
    void SetStepTime(float fSeconds) override;
    bool IsFinite() override;
    void Restart() override;

    // The composed transform last handed to the particle system.
    const base::math::CMatrix4x4& GetWorldMatrix() const { return m_worldMatrix; }
    bool GetAutoOrient() const { return m_bAutoOrient; }
    bool IsRotationAllowed() const { return m_bRotationAllowed; }
    bool IsTransformDirty() const { return m_bTransformDirty; }
    qvapi::particle::CParticleSystem* GetParticleSystem() const { return m_pSystem; }

protected:
    // Reads the switches and the bounding sphere from the particle system.
    void ReadParameters();

    qvapi::particle::CParticleSystem* m_pSystem = nullptr;
    bool m_bLerpPosition = false;
    bool m_bAutoOrient = false;
    bool m_bRotationAllowed = true;
    bool m_bTransformDirty = true;
    base::math::CVector3D m_position;
    base::math::CVector3D m_rotation;
    base::math::CVector3D m_scale{1.0f, 1.0f, 1.0f};
    base::math::CMatrix4x4 m_worldMatrix;
    base::math::CVector3D m_velocity;
};

// The render system's factory: a new effect's render item, or null.
IRenderItem* CreateRenderEffectParticleSystem();

}  // namespace engine::render
