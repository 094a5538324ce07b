// CAIQuillaneState_Underground ("QUILLANE_UNDERGROUND"): Quillane waits under
// the floor for "TimeToAttack" seconds, following her target along x while
// her action is "underground"; then she chooses the next attack by the stage
// and "NumAttacks" (in stage 2 the grabs come in runs of 1, 2 and 3), places
// herself beside the target and, 0.2 s later, hands over to the attack's
// substate.
//
// The selected attack points into the shared definition, which lives as long
// as the level. Weak references to the successors. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/states/AISubstate.h"

class CAIQuillaneState;
class CAttackDefinition;

class CAIQuillaneState_Underground : public CAISubstate {
    DECLARE_TYPE(CAIQuillaneState_Underground, CAISubstate)

public:
    // Seconds between the placing and the rise.
    static constexpr float kEmergeDelay = 0.2f;
    // The wait's end is announced this long before it.
    static constexpr float kAnnounceTime = 0.2f;
    // "NumAttacks" at a new stage.
    static constexpr int32_t kNumAttacksOnNewStage = 4;
    // Runs of grabs never grow beyond this.
    static constexpr int32_t kMaxGrabRun = 3;
    // The camera's interpolation while she rises, and for how long.
    static constexpr float kRiseInterp = 5.0f;
    static constexpr float kRiseInterpTime = 1.0f;

    CAIQuillaneState_Underground();
    ~CAIQuillaneState_Underground() override;

    // Names the state "QUILLANE_UNDERGROUND".
    void SetDefaultName() override;
    // Time in state 0; the wait from "TimeToAttack"; the enter preset timed to the wait; no selection.
    void Enter(CBaseState* pPrevious) override;
    // The emerge delay, the following, the wait and the choice of an attack.
    void Update(float fElapsed) override;
    // Time in state 0; "SelectedAttack" named; faces the target.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then the selected attack's substate once the delay ran out.
    void CheckTransitions() override;
    // "OnAnimStart" and "OnAnimEnd": handled, nothing done.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    CAIQuillaneState* GetParent() const { return m_pParent; }
    void SetParent(CAIQuillaneState* pParent) { m_pParent = pParent; }
    void SetAttackStates(CBaseState* pStab, CBaseState* pCharge, CBaseState* pGrab);

    float GetTimeToAttack() const { return m_fTimeToAttack; }
    CAttackDefinition* GetSelectedAttack() const { return m_pSelectedAttack; }
    int32_t GetLastStage() const { return m_iLastStage; }
    int32_t GetGrabRunLength() const { return m_iGrabRunLength; }
    int32_t GetGrabRunCount() const { return m_iGrabRunCount; }
    float GetEmergeDelay() const { return m_fEmergeDelay; }

private:
    // Selects the next attack (none when no candidate fits), places her and starts the delay.
    void ChooseAttack();
    // The first candidate of the definition's weighted order that fits the stage and has a free slot.
    CAttackDefinition* SelectByQuery(int32_t iStage, int32_t iNumAttacks);
    // Whether the attack's name fits the stage and the attack count.
    bool FitsStage(const CAttackDefinition& attack, int32_t iStage, int32_t iNumAttacks) const;
    // Moves her beside the target for the selected attack and eases the camera.
    void PlaceForAttack();
    // The grab run after a grab was chosen in stage 2 or above.
    void CountGrab();

    CAIQuillaneState* m_pParent = nullptr;
    TStatePtr m_StabState;
    TStatePtr m_ChargeState;
    TStatePtr m_GrabState;
    float m_fTimeToAttack = 0.0f;
    CAttackDefinition* m_pSelectedAttack = nullptr;
    int32_t m_iLastStage = 0;
    int32_t m_iGrabRunLength = 0;
    int32_t m_iGrabRunCount = 0;
    float m_fEmergeDelay = 0.0f;
};
