// CAxeMovement: the thrown axe. Held in the hand (state 0) until thrown (3),
// it may fly an aimed arc to a chosen enemy, reads the enemy's reaction from
// its animation ("Varen Axe Reactionability"), sticks into a node of the hit
// body (1) or is held by a grabbing enemy (2), and falls off later (4).
// The stuck entity and the arc target are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CAxeMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CAxeMovement, CThrowingWeaponMovement)

public:
    enum EAxeState : int32_t {
        E_AXE_HELD = 0,
        E_AXE_STUCK = 1,
        E_AXE_GRABBED = 2,
        E_AXE_THROWN = 3,
        E_AXE_FALLING = 4
    };

    // Velocity of an axe that falls off.
    static constexpr float kFallSpeed = -100.0f;
    // Seconds a stuck axe stays, thrown by the player or by an enemy.
    static constexpr float kStickTime = 1.0f;
    static constexpr float kEnemyStickTime = 0.05f;
    // Farthest arc target, squared.
    static constexpr float kArcRangeSquared = 1000000.0f;
    // Speed of an axe that leaves the end of its arc.
    static constexpr float kArcExitSpeed = 800.0f;
    // The bit a reset axe sets in its entity's flag bits.
    static constexpr uint32_t kAxeFlagBit = 8;
    // The ease into a grabber's hand: seconds, and the position and rotation rates.
    static constexpr float kGrabEaseTime = 2.0f;
    static constexpr float kGrabPositionRate = 0.25f;
    static constexpr float kGrabRotationRate = 0.1f;

    // The component as an axe movement, or null (null included).
    static CAxeMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAxeMovement*>(pComponent) : nullptr;
    }

    CAxeMovement();
    ~CAxeMovement() override;

    // The base reset, then held, no node, no arc, no stuck entity, stick time 1 s, entity hits on,
    // and the axe's bit in the entity's flag bits.
    void Reset() override;
    // By state: the attached step, the arc step or the flight step.
    void Update(float fStep) override;
    void DebugDraw() override;
    // The base sweep with the reaction of each touched entity.
    bool SweepStep(float fStep, base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal) override;
    // Damage by the axe's rules, then sticking or being grabbed.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    // The enemy the player's throw aims its arc at, or null (state 3 either way).
    CEntity* ChooseArcTarget();

    CEntity* GetArcTarget() const { return m_pArcTarget.Get(); }
    CEntity* GetStuckEntity() const { return m_pStuckEntity.Get(); }
    // Sticks the axe into the entity's node (state 1).
    void StickInto(CEntity* pEntity, const base::global::CRntString& sNode);

    base::global::CRntString m_sNodeName;
    float m_fArcProgress = 0.0f;
    base::math::CVector3D m_vArcStart;
    base::math::CVector3D m_vArcEnd;
    int32_t m_iAxeState = E_AXE_HELD;
    float m_fStickTime = kStickTime;
    base::math::CVector3D m_vReleaseImpulse;
    bool m_bCharged = false;
    float m_fArcSpeed = 0.0f;

private:
    // The held, stuck and grabbed placements.
    void AttachedStep(float fScaled);
    // One step along the arc.
    void ArcStep(float fScaled);
    // The axe falls from where it is with the velocity.
    void Fall(const base::math::CVector3D& vVelocity);
    // The reaction event of the entity at its current frame: feedback, reaction and impact
    // animation (the "[HOLD]" values for a charged throw); false without the event.
    bool ReadReaction(CEntity& entity, int32_t& iFeedback, int32_t& iReaction, base::global::CRntString& sImpact) const;

    base::global::CWeakPtr<CEntity> m_pArcTarget;
    base::global::CWeakPtr<CEntity> m_pStuckEntity;
};
