// CAIQuillaneState_Initial: the opening of the fight.
#include "game/components/enemies/quillane/AIQuillaneState_Initial.h"

#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/core/state/StateMachine.h"

// Sets up the first attack of the fight and passes control on without waiting. Enter turns her to
// the target and writes the choice into the machine's variables, where the Enter shared by the
// attack states picks it up; CheckTransitions then names STAB as the successor with no condition.
DEFINE_TYPE(CAIQuillaneState_Initial) {}

CAIQuillaneState_Initial::CAIQuillaneState_Initial() = default;

CAIQuillaneState_Initial::~CAIQuillaneState_Initial() = default;

void CAIQuillaneState_Initial::SetDefaultName() { m_sName = "QUILLANE_INITIAL"; }

void CAIQuillaneState_Initial::Enter(CBaseState* pPrevious) {
    CAISubstate::Enter(pPrevious);
    quillane::FaceTarget(*this);
    CStateMachine& machine = *GetMachine();
    quillane::SetString(machine, quillane::kSelectedAttack, kOpeningAttack);
    // An empty opening action makes the attack state launch STAB_B on entry instead of playing a
    // rise first.
    quillane::SetString(machine, quillane::kInitialAnim, "");
    quillane::SetInt(machine, quillane::kNumAttacks, kOpeningAttacks);
}

void CAIQuillaneState_Initial::Exit(CBaseState* pNext) {
    CAISubstate::Exit(pNext);
    quillane::SetFloat(*GetMachine(), quillane::kTimeToAttack, kFirstTimeToAttack);
}

void CAIQuillaneState_Initial::CheckTransitions() {
    CAISubstate::CheckTransitions();
    SetNextState(m_StabState);
}
