// CAIQuillaneState_Attack: the run of one attack and what the three attack substates share.
#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"

using base::global::CRntString;

// Runs one attack from its selection to the dive that ends it, for the stab, charge and grab
// states. Enter takes the attack name and opening action from the machine's variables, then either
// plays that action or launches the attack. The derived states react to action notifications and
// set m_bFinished when the immersion action ends, which makes CheckTransitions choose UNDERGROUND.
// Exit leaves the next wait in the machine's variables. A derived Enter or Exit calls the one here
// first, since it builds on what this one has set.
DEFINE_TYPE(CAIQuillaneState_Attack) {}

CAIQuillaneState_Attack::CAIQuillaneState_Attack() = default;

CAIQuillaneState_Attack::~CAIQuillaneState_Attack() = default;

void CAIQuillaneState_Attack::SetDefaultName() { m_sName = "QUILLANE_ATTACK"; }

void CAIQuillaneState_Attack::Enter(CBaseState* pPrevious) {
    CAISubstate::Enter(pPrevious);
    m_pAttack = nullptr;
    CStateMachine& machine = *GetMachine();
    const CAIComponent* pAI = GetAI();
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    CRntString sInitialAnim;
    if (pDefinition != nullptr) {
        // The name is read before it is cleared. Clearing it keeps a later run from picking up the
        // same choice by accident.
        const CRntString sAttack = quillane::GetString(machine, quillane::kSelectedAttack);
        quillane::SetString(machine, quillane::kSelectedAttack, "");
        m_pAttack = pDefinition->FindAttack(sAttack);
        sInitialAnim = quillane::GetString(machine, quillane::kInitialAnim);
        quillane::SetString(machine, quillane::kInitialAnim, "");
    }
    if (!sInitialAnim.IsEmpty()) {
        // With an opening action the launch waits: the stab and charge states call LaunchRunAttack
        // when the ascension action ends. Without a definition the string stays empty and the
        // launch below finds no attack, so nothing starts.
        quillane::RequestAction(GetAnimation(), sInitialAnim.CStr(), false);
    } else {
        LaunchRunAttack();
    }
    m_iHits = 0;
    m_bFinished = false;
}

void CAIQuillaneState_Attack::Exit(CBaseState* pNext) {
    CAISubstate::Exit(pNext);
    CAttackPreset* pPreset = m_pAttack != nullptr ? m_pAttack->GetPreset(quillane::GetStage(*this)) : nullptr;
    // Stays 0 when the preset for the current stage is not a CAttackPreset_Quillane.
    float fWait = 0.0f;
    if (CTypedObject::IsA(pPreset, CAttackPreset_Quillane::GetStaticType())) {
        const auto* pQuillane = static_cast<const CAttackPreset_Quillane*>(pPreset);
        // The minimum plus a draw between minimum and maximum: twice the time when they are equal.
        fWait = pQuillane->m_fMinNextAttackTime +
                base::math::RandomRange(pQuillane->m_fMinNextAttackTime, pQuillane->m_fMaxNextAttackTime);
    }
    // Written on every exit, replacing the old value; the grab state scales it afterwards.
    quillane::SetFloat(*GetMachine(), quillane::kTimeToAttack, fWait);
    quillane::StopDefaultEffect();
}

void CAIQuillaneState_Attack::CheckTransitions() {
    CAISubstate::CheckTransitions();
    if (m_bFinished) SetNextState(m_UndergroundState);
}

void CAIQuillaneState_Attack::LaunchRunAttack() {
    CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    if (pAttack != nullptr && m_pAttack != nullptr) pAttack->LaunchAttack(m_pAttack, true);
}

void CAIQuillaneState_Attack::DiveOnPendingStageChange() {
    CAIComponent* pAI = GetAI();
    // No pending action means no stage change to serve, so a hook that is pending alone stays
    // untouched.
    if (pAI == nullptr || pAI->GetPendingIdleAction().IsEmpty()) return;
    quillane::RequestAction(GetAnimation(), pAI->GetPendingIdleAction().CStr(), true);
    pAI->ClearPendingIdleAction();
    CScriptComponent* pScript = GetScript();
    if (pAI->GetPendingPresetHook().IsEmpty() || pScript == nullptr) return;  // a component the class does not give
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A copy, because the pending name is cleared before the call. Clearing first also means a
    // hook that sets a new one does not lose it.
    const CRntString sHook = pAI->GetPendingPresetHook();
    pAI->ClearPendingPresetHook();
    pScript->CallNamespaceFunction(sHook.CStr(), "si", m_pOwner->GetName().CStr(), pAI->GetBehaviorPresetIndex());
}

void CAIQuillaneState_Attack::UpdateStunTimer(float& fStunTimer, float fElapsed) {
    // Covers both the off value of -1 and a stun that is over at 0.
    if (!(fStunTimer > 0.0f)) return;
    CAnimationComponent* pAnimation = GetAnimation();
    quillane::RequestAction(pAnimation, quillane::kStunned, false);
    fStunTimer -= fElapsed;
    if (fStunTimer <= 0.0f) {
        quillane::RequestAction(pAnimation, quillane::kImmersion, true);
        // Exactly 0 and not the negative rest: the charge state reads a value below 0 as a charge
        // still running and would test for its end again.
        fStunTimer = 0.0f;
    }
}
