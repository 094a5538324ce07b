// CAIQuillaneState_Initial ("QUILLANE_INITIAL"): the one-update opening of the
// Quillane fight. She faces her target and hands over to STAB at once with the
// attack STAB_B launched where she stands.
//
// Weak reference to its successor; the parent owns the machine. Main thread only.
#pragma once

#include "game/components/ai/states/AISubstate.h"

class CAIQuillaneState;

class CAIQuillaneState_Initial : public CAISubstate {
    DECLARE_TYPE(CAIQuillaneState_Initial, CAISubstate)

public:
    // The opening attack and its attack count.
    static constexpr const char* kOpeningAttack = "STAB_B";
    static constexpr int32_t kOpeningAttacks = 1;
    // The first wait underground.
    static constexpr float kFirstTimeToAttack = 2.0f;

    CAIQuillaneState_Initial();
    ~CAIQuillaneState_Initial() override;

    // Names the state "QUILLANE_INITIAL".
    void SetDefaultName() override;
    // Time in state 0; faces the target; "SelectedAttack" STAB_B, no "InitialAnim", "NumAttacks" 1.
    void Enter(CBaseState* pPrevious) override;
    // Time in state 0; "TimeToAttack" 2.0.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then STAB.
    void CheckTransitions() override;

    CAIQuillaneState* GetParent() const { return m_pParent; }
    void SetParent(CAIQuillaneState* pParent) { m_pParent = pParent; }
    void SetStabState(CBaseState* pState) { m_StabState = MakePtr(pState); }

private:
    CAIQuillaneState* m_pParent = nullptr;
    TStatePtr m_StabState;
};
