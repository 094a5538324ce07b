// CAIGargoylePuzzleLiftState ("GARGOYLE_PUZZLE_LIFT"): a statue that wakes when
// the player (within 3000 units) uses a lift (a smart object with an elevator
// movement, a model and life left). It flies to the lift's chain, drags it
// while breathing fire and wearing the lift's life down, and returns to its
// pedestal when the lift is left (after 0.5 s of grace) or destroyed. One hit
// of the player's offensive spirit sends it away for good. Immortal always,
// invulnerable except while it carries.
//
// The FX component and the lift are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIState.h"

class CFXComponent;

class CAIGargoylePuzzleLiftState : public CAIState {
    DECLARE_TYPE(CAIGargoylePuzzleLiftState, CAIState)

public:
    enum EPhase : int32_t {
        E_PHASE_REST = 0,
        E_PHASE_APPROACH = 1,
        E_PHASE_CARRY = 2,
        E_PHASE_RETURN = 3,
        E_PHASE_LEAVE = 4,
    };
    // The player's reach for a lift and for the gargoyle that leaves (3000 units, squared).
    static constexpr float kPlayerReachSq = 9000000.0f;
    // Seconds a lift no longer in use is still served.
    static constexpr float kLostGrace = 0.5f;
    // The chain's bone, and where the gargoyle holds it from.
    static constexpr const char* kChainBone = "DC_Chain01";
    static constexpr float kHoldOffsetX = -250.0f;
    static constexpr float kHoldOffsetY = 250.0f;
    // Facing the chain needs it more than 10 units away (squared).
    static constexpr float kFacingMinSq = 100.0f;
    static constexpr float kApproachSpeed = 2.5f;
    static constexpr float kLeaveSpeed = 1.5f;
    // Seconds of carrying before the spirit is set on the gargoyle; the lift's damage per second.
    static constexpr float kSpiritDelay = 1.0f;
    static constexpr float kLiftDamagePerSecond = 2.0f;
    // The smallest flying speed the carry divides by.
    static constexpr float kMinFlyingSpeed = 1.1920929e-7f;

    CAIGargoylePuzzleLiftState() = default;
    // Releases the references.
    ~CAIGargoylePuzzleLiftState() override;

    // Names the state "GARGOYLE_PUZZLE_LIFT".
    void SetDefaultName() override;
    // The base's, then no hits and the phase Rest.
    void Init(CEntity* pOwner) override;
    // The base's references, then "FX".
    void BindComponents() override;
    // The fire effect stopped; immortal and invulnerable.
    void Enter(CBaseState* pPrevious) override;
    // The phase's step.
    void Update(float fElapsed) override;
    // Hits of the offensive spirit send the gargoyle away.
    void OnDamage(CLifeComponent::SDamageInfo& info) override;

    // The lift the player uses now, else the remembered one during its grace; null when none.
    CEntity* FindLift(float fElapsed);

    int32_t GetPhase() const { return m_iPhase; }
    int32_t GetHits() const { return m_iHits; }
    float GetCarryTime() const { return m_fCarryTime; }
    const base::math::CVector3D& GetRestPosition() const { return m_vRestPosition; }

private:
    CFXComponent* GetFX() const;
    // The chain bone of the lift in the world, else the lift's position.
    static base::math::CVector3D ChainPoint(const CEntity& lift);
    // Saves the pedestal pose and requests "statuetakeoff".
    void TakeOff();
    // The spirit released, invulnerable again, the fire stopped.
    void StopCarrying();
    // The effect "fire" shown and started, or hidden and stopped.
    void SetFire(bool bOn);
    void UpdateApproach(CEntity* pLift);
    void UpdateCarry(CEntity* pLift, float fElapsed);
    void UpdateReturn(CEntity* pLift);
    void UpdateLeave();

    TComponentPtr m_FX;
    int32_t m_iHitsToLeave = 1;
    base::math::CVector3D m_vRestPosition;
    base::math::CVector3D m_vRestDirection;
    float m_fCarryTime = 0.0f;
    float m_fLostTime = 0.0f;
    int32_t m_iHits = 0;
    int32_t m_iPhase = E_PHASE_REST;
    base::global::CWeakPtr<CEntity> m_Lift;
};
