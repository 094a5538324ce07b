// CAIGargoyleFireThrowerState ("GARGOYLE_FIRE_THROWER"): a statue on its
// pedestal (the start point) that breathes fire in bursts of 4 s through the
// thrower trap of its own entity while the target stands in front of it
// (within 700 units across, less than 100 above). Scripts land it on a
// pedestal ("Land"), fly it to one ("GoToStartPoint", told on arrival through
// "OnStartPointReached", or destroyed there) or send it away ("GoAway").
//
// The components and the start point are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/components/ai/states/AIState.h"

class CFXComponent;
class CThrowerTrapComponent;

class CAIGargoyleFireThrowerState : public CAIState {
    DECLARE_TYPE(CAIGargoyleFireThrowerState, CAIState)

public:
    enum EPhase : int32_t {
        E_PHASE_NONE = -1,  // before the first Enter
        E_PHASE_IDLE = 0,
        E_PHASE_GO_TO_START_POINT = 1,
        E_PHASE_WATCH = 2,
        E_PHASE_REST = 3,
        E_PHASE_FIRE = 4,
        E_PHASE_GONE = 5,
    };
    // The reach in front of the statue: across, and above it.
    static constexpr float kReachX = 700.0f;
    static constexpr float kReachAbove = 100.0f;
    // A burst's length, and the timer below which the trap fires (0.68 s into the burst).
    static constexpr float kFireTime = 4.0f;
    static constexpr float kTrapStartTime = 3.32f;
    // A direction's heading beyond this gives the side of the landed statue.
    static constexpr float kSideThreshold = 0.01f;

    CAIGargoyleFireThrowerState() = default;
    // Releases the references.
    ~CAIGargoyleFireThrowerState() override;

    // Names the state "GARGOYLE_FIRE_THROWER".
    void SetDefaultName() override;
    // The base's references, then "FX", "THROWERTRAP" and "SCRIPT" (any script component).
    void BindComponents() override;
    // Timers 0, not going away, a burst stopped; phase Idle.
    void Enter(CBaseState* pPrevious) override;
    // The phase's step.
    void Update(float fElapsed) override;
    // "GoAway" (""), "Land" ("s"), "GoToStartPoint" ("sb"); each answers 0. Others to the base.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // A target stands in front: within 700 across and less than 100 above (any depth below).
    bool IsTargetInReach() const;
    // "statuethrowfireinit" and a burst of 4 s.
    void StartFire();
    // The trap's weapon stopped when firing, "statuethrowfireend".
    void StopFire();
    // Onto the start point: its position and direction, the movement facing its side, "statueland".
    void LandOnStartPoint();

    int32_t GetPhase() const { return m_iPhase; }
    float GetFireTimer() const { return m_fFireTimer; }
    float GetRestTimer() const { return m_fRestTimer; }
    bool IsGoingAway() const { return m_bGoingAway; }
    CEntity* GetStartPoint() const { return m_StartPoint.Get(); }

private:
    CFXComponent* GetFX() const;
    CThrowerTrapComponent* GetThrowerTrap() const;
    CScriptComponent* GetEntityScript() const;
    void UpdateGoToStartPoint();
    void UpdateRest(float fElapsed);
    void UpdateFire(float fElapsed);

    TComponentPtr m_FX;
    TComponentPtr m_ThrowerTrap;
    TComponentPtr m_EntityScript;
    float m_fRestTimer = 0.0f;
    float m_fFireTimer = 0.0f;
    bool m_bGoingAway = false;
    int32_t m_iPhase = E_PHASE_NONE;
    base::global::CWeakPtr<CEntity> m_StartPoint;
};
