// CEnemyDef_TrampArm: the arm's preset, its grab and its two states.
#include "game/components/enemies/tramparm/EnemyDef_TrampArm.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/components/enemies/tramparm/AITrampArmState.h"
#include "game/core/state/StateMachine.h"

// Sets up an enemy with one behaviour preset, one grab and two states that refer to each other.
// The definition supplies shared data through the Build methods, while CreateStates fills the
// state machine it is handed for one owner. Failed allocations leave gaps that are tolerated: the
// attack or a state may be absent.
DEFINE_TYPE(CEnemyDef_TrampArm) {}

void CEnemyDef_TrampArm::ApplyDefaults() { m_bJoinsTeam = false; }

void CEnemyDef_TrampArm::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

void CEnemyDef_TrampArm::BuildAttackTable() {
    CAttackDefinition* pAttack = attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                                                        {.m_pName = "GRAB", .m_pAnimation = "grabtry"});
    if (pAttack == nullptr) return;  // no memory: no attack
    CAttackPreset* pPreset = CreateAttackPreset(CAttackPreset_Default::GetStaticType());
    // A preset the attack did not accept still belongs to this method, so it is deleted here; once
    // accepted, it must not be.
    if (pPreset != nullptr && !pAttack->AddPreset(pPreset)) base::mem::Delete(pPreset);
}

bool CEnemyDef_TrampArm::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    if (pMachine == nullptr) return false;  // no machine, no states
    CAIState* pArm = MakeState<CAITrampArmState>(*pMachine, pOwner);
    CAIState* pIgnored = MakeState<CAIIgnoredState>(*pMachine, pOwner);
    if (pArm != nullptr) {
        pMachine->SetInitialState(pArm);
        pMachine->SetDefaultState(pArm);
        // The links are set by name after both states exist, since each needs the other's pointer.
        // pIgnored may be null here, and the arm then gets a null link.
        pArm->SetStateLink("m_IgnoredState", pIgnored);
    }
    if (pIgnored != nullptr) {
        const bool bKnown = pIgnored->SetStateLink("m_ReturnState", pArm);
        PROJECT_ASSERT(bKnown);  // the ignored state has its return link
    }
    return true;
}
