// IRenderEffectParticleSystem: what the particle-system scene effect asks of
// its render effect: stepping, placement (position, Euler rotation, scale),
// the velocity it keeps for the caller, and the particle system's flags.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderEffect.h"

namespace engine::render {

class IRenderEffectParticleSystem : public virtual IRenderEffect {
public:
    // Advances the particle system by one fixed step of 1/30 s.
    virtual void Advance() = 0;
    virtual base::math::CVector3D GetPosition() = 0;
    // Moves the effect (turning it along the move when it orients itself).
    virtual void SetPosition(const base::math::CVector3D& v) = 0;
    // Euler angles in radians.
    virtual base::math::CVector3D GetRotation() = 0;
    // Ignored while the particle file blocks rotation.
    virtual void SetRotation(const base::math::CVector3D& v) = 0;
    virtual base::math::CVector3D GetScale() = 0;
    virtual void SetScale(const base::math::CVector3D& v) = 0;
    virtual base::math::CVector3D GetVelocity() = 0;
    // Stores the velocity, shortened to a length of 25 at most.
    virtual void SetVelocity(const base::math::CVector3D& v) = 0;
    // The particle system still emits or has particles.
    virtual bool IsAlive() = 0;
    virtual bool IsEmitting() = 0;
    virtual void SetEmitting(bool bEmitting) = 0;
    virtual bool GetLerpPosition() = 0;
    virtual void SetLerpPosition(bool bLerp) = 0;
    // Seconds between the owner's steps (the particle system's period).
    virtual float GetStepTime() = 0;
    virtual void SetStepTime(float fSeconds) = 0;
    // False when some emitter of the system emits forever.
    virtual bool IsFinite() = 0;
    // The particle system starts again.
    virtual void Restart() = 0;
};

}  // namespace engine::render
