// CAIQuillaneState_Grab ("QUILLANE_GRAB"): Quillane bursts out and seizes her
// target. While "grabinit" plays she keeps her place in front of the target;
// a missed grab stuns her below stage 2, a grab or a miss in stage 2 ends in
// the dive; she dives from "relax" only. In stage 2 the next wait is cut to
// three tenths.
//
// Main thread only.
#pragma once

#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"

class CAIQuillaneState_Grab : public CAIQuillaneState_Attack {
    DECLARE_TYPE(CAIQuillaneState_Grab, CAIQuillaneState_Attack)

public:
    // The stage from which a missed grab dives at once and the wait is cut.
    static constexpr int32_t kFastStage = 2;
    static constexpr float kFastWaitFactor = 0.3f;
    // How far down her place is looked for on the floor.
    static constexpr float kFloorReach = 1000.0f;

    CAIQuillaneState_Grab();
    ~CAIQuillaneState_Grab() override;

    // Names the state "QUILLANE_GRAB".
    void SetDefaultName() override;
    // The attack's Enter (the grab launches at once); both timers off.
    void Enter(CBaseState* pPrevious) override;
    // The attack's Exit; in stage 2 or above "TimeToAttack" times 0.3.
    void Exit(CBaseState* pNext) override;
    // Time in state += dt; her place before the target while "grabinit" plays; the timers.
    void Update(float fElapsed) override;
    // The start and end notifications of her actions.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    float GetDiveTimer() const { return m_fDiveTimer; }
    float GetStunTimer() const { return m_fStunTimer; }

private:
    void OnAnimStart(const base::global::CRntString& sAction);
    void OnAnimEnd(const base::global::CRntString& sAction);
    // Keeps her in front of the target while the grab opens.
    void HoldBeforeTarget();

    float m_fDiveTimer = kTimerOff;
    float m_fStunTimer = kTimerOff;
};
