// CAIGargoyleRappelState ("GARGOYLE_RAPPEL"): the gargoyle of a rappel
// sequence. Once a script says "Attack" it hovers up and to the left of the
// target (800 back, 600 up), breathes fire ("attackfire") at most every 3 s
// while the target is within 1200 units, and dodges the player's offensive
// spirit when it comes within 1000. "GoToStartPoint" flies it to a named
// entity, where it waits or is destroyed. Its flight slows inside 300 units of
// its goal and stops inside 100.
//
// The start point is a weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIState.h"

class CAIGargoyleRappelState : public CAIState {
    DECLARE_TYPE(CAIGargoyleRappelState, CAIState)

public:
    enum EPhase : int32_t {
        E_PHASE_NONE = -1,  // before the first Enter
        E_PHASE_IDLE = 0,
        E_PHASE_CHASE = 1,
        E_PHASE_ATTACK = 2,
        E_PHASE_DODGE = 3,
        E_PHASE_GO_TO_START_POINT = 4,
    };
    // Where it hovers from the target.
    static constexpr float kHoverOffsetX = -800.0f;
    static constexpr float kHoverOffsetY = 600.0f;
    // The flight stops inside kStopDistance of its goal and reaches full speed kSlowRange beyond.
    static constexpr float kStopDistance = 100.0f;
    static constexpr float kSlowRange = 200.0f;
    // The speed while it breathes fire.
    static constexpr float kAttackSpeed = 0.6f;
    // Beyond this across, it faces the entity it flies to.
    static constexpr float kFacingDistance = 10.0f;
    // The spirit that makes it dodge, and the target it attacks (squared distances).
    static constexpr float kDodgeDistanceSq = 1000000.0f;
    static constexpr float kAttackDistanceSq = 1440000.0f;
    // Seconds of game time between two attacks.
    static constexpr float kAttackInterval = 3.0f;

    CAIGargoyleRappelState() = default;
    // Releases the start point.
    ~CAIGargoyleRappelState() override;

    // Names the state "GARGOYLE_RAPPEL".
    void SetDefaultName() override;
    // The base's; no phase until Enter.
    void Init(CEntity* pOwner) override;
    // The position saved, the attack clock started, no start point; phase Idle.
    void Enter(CBaseState* pPrevious) override;
    // The phase's step.
    void Update(float fElapsed) override;
    // "Attack" (""), "GoToStartPoint" ("sb"); each answers 0. Others to the base.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // Flies at the speed toward the entity's position plus the offset, slowing near it.
    void FlyToward(float fSpeed, const CEntity& entity, const base::math::CVector3D& vOffset);

    int32_t GetPhase() const { return m_iPhase; }
    bool IsGoingAway() const { return m_bGoingAway; }
    float GetLastAttackTime() const { return m_fLastAttackTime; }
    const base::math::CVector3D& GetSavedPosition() const { return m_vSavedPosition; }

private:
    // The attack clock restarted, "attackfire"; phase Attack.
    void EnterAttack();
    void UpdateChase();

    base::math::CVector3D m_vSavedPosition;
    float m_fLastAttackTime = 0.0f;
    int32_t m_iPhase = E_PHASE_NONE;
    base::global::CWeakPtr<CEntity> m_StartPoint;
    bool m_bGoingAway = false;
};
