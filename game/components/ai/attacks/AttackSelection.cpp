// The attack choice for the AI component's callers.
#include "game/components/ai/attacks/AttackSelection.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"

namespace attack_selection {

CAttackDefinition* FindAttackByAnimation(CComponent* pAI, const base::global::CRntString& sAnimation) {
    const CAIComponent* pComponent = CAIComponent::From(pAI);
    const CEnemyDefinition* pDefinition = pComponent != nullptr ? pComponent->GetEnemyDefinition() : nullptr;
    return pDefinition != nullptr ? pDefinition->FindAttackByAnimation(sAnimation) : nullptr;
}

// The attack's own name wins: if one attack is named "bite" and another plays an animation "bite",
// the first is returned.
CAttackDefinition* FindAttackByNameOrAnimation(CComponent* pAI, const base::global::CRntString& sName) {
    const CAIComponent* pComponent = CAIComponent::From(pAI);
    const CEnemyDefinition* pDefinition = pComponent != nullptr ? pComponent->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr || sName.IsEmpty()) return nullptr;
    if (CAttackDefinition* pAttack = pDefinition->FindAttack(sName)) return pAttack;
    return pDefinition->FindAttackByAnimation(sName);
}

// The array is both input and output. The kept attacks overwrite its front, and entries past the
// returned count still hold their old pointers.
int32_t ChooseAttacks(CComponent* pAI, CAttackDefinition** ppAttacks, int32_t iCount) {
    CAIComponent* pComponent = CAIComponent::From(pAI);
    CEnemyDefinition* pDefinition = pComponent != nullptr ? pComponent->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr || iCount <= 0) return iCount;
    SAttackQuery query(&pComponent->GetAttackHistory(), pComponent->GetOwner());
    // The list takes its own copy of the pointers, so the array can be overwritten below while the
    // list is walked.
    for (int32_t i = 0; i < iCount; ++i) query.m_Candidates.PushBack(ppAttacks[i]);
    const int32_t iPreset = pComponent->GetBehaviorPresetIndex();
    // Ordering runs only when KeepPerformable returns true; the candidates left in the list are
    // copied back either way.
    if (pDefinition->KeepPerformable(query, iPreset)) pDefinition->ChooseAttack(query, iPreset, true);
    int32_t iKept = 0;
    for (CAttackDefinition* pAttack : query.m_Candidates) {
        // The caller's array has room for iCount entries, so this bound keeps the writes inside it
        // whatever the list's length.
        if (iKept == iCount) break;
        ppAttacks[iKept++] = pAttack;
    }
    return iKept;
}

}  // namespace attack_selection
