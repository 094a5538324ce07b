// CAIComponent: the switch between the definition's behaviour presets.
#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

// Null stands both for a missing definition and for an index without a preset, so callers test the
// result before they use it.
CEnemyPreset* CAIComponent::GetCurrentPreset() const {
    return m_pEnemyDefinition != nullptr ? m_pEnemyDefinition->GetPreset(m_iBehaviorPreset) : nullptr;
}

void CAIComponent::CallPresetFunction(const base::global::CRntString& sFunction, int32_t iIndex) {
    CScriptComponent* pScript = GetScript();
    // An empty name means the preset has no such hook.
    if (pScript == nullptr || sFunction.IsEmpty()) return;
    pScript->CallNamespaceFunction(sFunction.CStr(), "si", m_pOwner->GetName().CStr(), iIndex);
}

// True is returned only for a completed full switch. The short switch with bFull false changes the
// preset too, but answers false, so false does not mean that nothing happened.
bool CAIComponent::SetBehaviorPreset(int32_t iIndex, bool bFull, bool bCheckCanActivate) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pEnemyDefinition == nullptr) return false;  // the data may name none
    CEnemyPreset* pPreset = m_pEnemyDefinition->GetPreset(iIndex);
    if (pPreset == nullptr) return false;  // the data may name none
    if (!bFull) {
        // Must run before the index changes, because GetCurrentPreset looks the old preset up
        // through m_iBehaviorPreset.
        if (CEnemyPreset* pOld = GetCurrentPreset()) pOld->Exit(m_pOwner);
        m_iBehaviorPreset = iIndex;
        pPreset->Activate(m_pOwner);
        return false;
    }
    // Tested before anything is touched, so a refusal leaves the old preset active and the attack
    // slots in place.
    if (bCheckCanActivate && !pPreset->CanActivate(m_pOwner)) return false;
    CTeamManager::GetInstance()->ReleaseAttackSlots(m_pOwner);
    if (CEnemyPreset* pOld = GetCurrentPreset()) pOld->Exit(m_pOwner);
    m_iBehaviorPreset = iIndex;
    pPreset->Activate(m_pOwner);
    // The action and hook are only stored here; the pending-actions animation event in OnCallback
    // can play them later.
    m_sPendingIdleAction = pPreset->m_sIdleAction;
    m_sPendingPresetHook = pPreset->m_sApplyFunction;
    CallPresetFunction(pPreset->m_sActivateFunction, iIndex);
    return true;
}

// Unlike the full switch in SetBehaviorPreset, this does not ask CanActivate and keeps the attack
// slots.
void CAIComponent::ApplyBehaviorPreset(int32_t iIndex, bool bWithoutActions) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEnemyPreset* pPreset = m_pEnemyDefinition != nullptr ? m_pEnemyDefinition->GetPreset(iIndex) : nullptr;
    if (pPreset == nullptr) return;  // the data may name none
    if (CEnemyPreset* pOld = GetCurrentPreset()) pOld->Exit(m_pOwner);
    m_iBehaviorPreset = iIndex;
    pPreset->Activate(m_pOwner);
    // Without actions both strings are emptied, which also drops anything still pending from an
    // earlier switch.
    m_sPendingIdleAction = bWithoutActions ? base::global::CRntString() : pPreset->m_sIdleAction;
    m_sPendingPresetHook = bWithoutActions ? base::global::CRntString() : pPreset->m_sApplyFunction;
    // A resting entity plays the pending actions at once; any other keeps them stored.
    if ((!m_sPendingIdleAction.IsEmpty() || !m_sPendingPresetHook.IsEmpty()) && IsResting()) PlayPendingActions(true);
    if (!bWithoutActions) CallPresetFunction(pPreset->m_sActivateFunction, iIndex);
}
