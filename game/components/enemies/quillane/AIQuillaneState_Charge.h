// CAIQuillaneState_Charge ("QUILLANE_CHARGE"): Quillane rises and charges
// along the floor. A charge that passes its target by more than 100 or runs
// too far ends in "attackchargefail" and a 4 s stun, then the dive. While the
// charge runs the game blackboard's "charge_bounding" widens her bounds; the
// scripts hear the start and the end.
//
// Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"

class CAIQuillaneState_Charge : public CAIQuillaneState_Attack {
    DECLARE_TYPE(CAIQuillaneState_Charge, CAIQuillaneState_Attack)

public:
    // Light hits that end the charge at once.
    static constexpr int32_t kHitsToDive = 4;
    // The charge passed its target by more than this.
    static constexpr float kOvershoot = 100.0f;
    // The longest charge in stage 0; each stage adds a tenth.
    static constexpr float kMaxTravel = 1250.0f;
    static constexpr float kTravelPerStage = 0.1f;
    // The script functions told of the charge ("s": her name).
    static constexpr const char* kOnStart = "Quillane.OnStartChargeAttack";
    static constexpr const char* kOnEnd = "Quillane.OnEndChargeAttack";

    CAIQuillaneState_Charge();
    ~CAIQuillaneState_Charge() override;

    // Names the state "QUILLANE_CHARGE".
    void SetDefaultName() override;
    // The attack's Enter; the timers; the start point; "charge_bounding" on; the start function.
    void Enter(CBaseState* pPrevious) override;
    // The attack's Exit; "charge_bounding" off; the end function.
    void Exit(CBaseState* pNext) override;
    // Time in state += dt; the dive timer; the charge's end, then the stun.
    void Update(float fElapsed) override;
    // The start and end notifications of her actions.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // Events are ignored.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    float GetDiveTimer() const { return m_fDiveTimer; }
    float GetStunTimer() const { return m_fStunTimer; }
    const base::math::CVector3D& GetChargeStart() const { return m_vChargeStart; }

private:
    void OnAnimStart(const base::global::CRntString& sAction);
    void OnAnimEnd(const base::global::CRntString& sAction);
    // Ends a running charge that passed its target or went too far.
    void CheckChargeEnd();

    float m_fDiveTimer = kTimerOff;
    base::math::CVector3D m_vChargeStart;
    // Below 0 while the charge runs, above 0 while stunned, 0 when over.
    float m_fStunTimer = kTimerOff;
};
