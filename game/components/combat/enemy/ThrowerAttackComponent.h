// CThrowerAttackComponent: the attack component of characters that take a
// weapon entity in hand and throw it (an axe, a bottle). On top of the attack
// component it answers the entity events that take a weapon (109), throw it on
// a ballistic arc (6), lob it along a three-point arc (199) and discard it (14). The weapon is an entity of its own
// whose thrown-weapon movement flies it and carries its damage record.
//
// The held and the last thrown weapon are weak references. The held weapon's
// model hangs on a bone of the owner's model through an attach transform of the
// component's own (made once, kept until the component dies). Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/attack/AttackComponent.h"

namespace engine::items::transform {
class CAttachTransform;
}

class CThrowerAttackComponent : public CAttackComponent {
    DECLARE_TYPE(CThrowerAttackComponent, CAttackComponent)

public:
    // The entity events.
    static constexpr int32_t kEventThrow = 6;
    static constexpr int32_t kEventDiscard = 14;
    static constexpr int32_t kEventTake = 109;
    static constexpr int32_t kEventLob = 199;
    // The lob: the control point's height above the middle, the flight speed, the spin.
    static constexpr float kLobHeight = 1000.0f;
    static constexpr float kLobSpeed = 1200.0f;
    static constexpr float kLobSpin = 13.0f;
    // The launch angle's limits and the launch speed's.
    static constexpr float kMinAngle = 0.1f;
    static constexpr float kMaxAngle = 1.4707963f;
    static constexpr float kMinSpeed = 600.0f;
    static constexpr float kMaxSpeed = 1500.0f;
    // A destination nearer than this in x to the weapon is moved to this distance.
    static constexpr float kClearance = 30.0f;
    // The facing yaw beyond which the side is the facing's.
    static constexpr float kFacingYaw = 0.1f;

    // The id of no attach transform (the engine's item ids start at 0).
    static constexpr uint32_t kNoAttachTransform = 0xFFFFFFFFu;

    CThrowerAttackComponent() = default;
    // Destroys the attach transform through the engine.
    ~CThrowerAttackComponent() override;

    // Destroys the last thrown weapon when it still exists.
    void OnReturnToPool() override;
    // The base's events, then take, throw and discard.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // The launch velocity from the start to the target at the angle (clamped to [0.1,
    // 1.4707963]) under the vertical acceleration, its speed clamped to [600, 1500]; the side
    // is the owner's facing (or the target's side while the owner faces neither way).
    base::math::CVector3D ComputeBallisticVelocity(const base::math::CVector3D& vStart,
                                                   const base::math::CVector3D& vTarget, float fAngle,
                                                   float fVerticalAcceleration, bool bDepthAim) const;
    // The destination x kept at least 30 away from the weapon's x (level: to its left).
    static float ClearDestinationX(float fWeaponX, float fDestinationX);

    CEntity* GetHeldWeapon() const { return m_HeldWeapon.Get(); }
    CEntity* GetLastThrownWeapon() const { return m_LastThrown.Get(); }
    // The registered attach transform that carries the held weapon, or null.
    engine::items::transform::CAttachTransform* GetAttachTransform() const;

protected:
    // Event 109: a weapon of the event's class in hand, unless one is held.
    void TakeWeapon(CProps& params);
    // Event 6: the held weapon thrown at the target (released without one).
    void ThrowWeapon(CProps& params);
    // Event 14: the held weapon destroyed.
    void DiscardWeapon();
    // Event 199: the held lamp lobbed onto the floor at the target (released without one).
    void LobWeapon();
    // The target's position on the floor below it (the position without a floor).
    base::math::CVector3D FloorBelow(const base::math::CVector3D& vPoint) const;
    // Hangs the weapon's model on the event's "Bone" of the owner's model at the event's offsets.
    void HangOnBone(CEntity& weapon, CProps& params, const base::global::CRntString& sBone);
    // The held weapon's model taken off the bone; the weapon entity placed where the model was.
    void TakeOffBone(CEntity& weapon);
    // The released weapon added to the owner's room, whose update flies it.
    void JoinOwnersScenario(CEntity& weapon) const;

    base::global::CWeakPtr<CEntity> m_HeldWeapon;
    uint32_t m_uAttachTransformId = kNoAttachTransform;
    base::global::CWeakPtr<CEntity> m_LastThrown;
};
