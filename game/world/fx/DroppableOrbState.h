// SDroppableOrbState: the per-orb state and motion shared by the energy and
// the experience orbs (two classes without a common base): drift out from
// the drop, then home in on the player with rising acceleration until its
// sphere touches the player's box.
#pragma once

#include "base/math/Vector3D.h"

namespace engine::items::effect {
class IEffect;
}

struct SDroppableOrbState {
    static constexpr float kPickUpRadius = 20.0f;
    // Seconds of drift: f = 2 x age reaches 1 at half a second.
    static constexpr float kDriftRate = 2.0f;
    static constexpr float kHomingAcceleration = 750.0f;
    static constexpr float kSpeedMargin = 400.0f;
    static constexpr float kMinSpeedLimit = 1200.0f;

    base::math::CVector3D m_vLaunchVelocity;
    base::math::CVector3D m_vVelocity;
    float m_fAge = 0.0f;
    bool m_bHoming = false;
    float m_fHomingTime = 0.0f;
    float m_fAmount = 0.0f;
    engine::items::effect::IEffect* m_pEffect = nullptr;
    float m_fPickUpRadius = kPickUpRadius;
    base::math::CVector3D m_vPosition;
    bool m_bActive = false;

    // One step of motion toward the player; true when the orb touches the player's box
    // (the caller then collects it). Nothing without a player.
    bool Step(float fElapsed);
    // The held effect hidden and given back (to the game manager's orb pools first).
    void GiveBackEffect();
    // The held effect given back, then every field at its initial value.
    void Reset();
    // Destruction: the held effect stops emitting and goes back to be released when done.
    void ReleaseOnDestroy();
    // Places the held effect at the orb while it is active.
    void PlaceEffect();
};
