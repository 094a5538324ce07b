// CAIQuillaneState_Stab ("QUILLANE_STAB"): Quillane rises ("ascension"),
// stabs and dives again ("immersion"); three light hits make her dive at once,
// fewer a second after the last, a medium hit at once, a synchronized block
// after a stun.
//
// Main thread only.
#pragma once

#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"

class CAIQuillaneState_Stab : public CAIQuillaneState_Attack {
    DECLARE_TYPE(CAIQuillaneState_Stab, CAIQuillaneState_Attack)

public:
    // Light hits that make her dive at once.
    static constexpr int32_t kHitsToDive = 3;

    CAIQuillaneState_Stab();
    ~CAIQuillaneState_Stab() override;

    // Names the state "QUILLANE_STAB".
    void SetDefaultName() override;
    // The attack's Enter; both timers off; the default effect again when an attack runs.
    void Enter(CBaseState* pPrevious) override;
    // Time in state += dt; the dive and stun timers.
    void Update(float fElapsed) override;
    // The start and end notifications of her actions.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // Events are ignored.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    float GetDiveTimer() const { return m_fDiveTimer; }
    float GetStunTimer() const { return m_fStunTimer; }

private:
    void OnAnimStart(const base::global::CRntString& sAction);
    void OnAnimEnd(const base::global::CRntString& sAction);

    float m_fDiveTimer = kTimerOff;
    float m_fStunTimer = kTimerOff;
};
