// Enemy definitions and AI components for tests.
#include "tests/support/ai/TestEnemyDefinition.h"

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"

DEFINE_TYPE(CTestEnemyDef) {}
DEFINE_TYPE(CTestBossDef) {}
DEFINE_TYPE(CTestAIState) {}
DEFINE_TYPE(CTestAttackPreset) {}

namespace test_support {

// The first call makes the definition when the name is new, choosing its type by bBoss. Its result
// is dropped: the pointer returned comes from a second lookup by name, converted by From.
CEnemyDefinition* RegisterTestDefinition(const char* pName, bool bBoss) {
    CTeamManager& team = *CTeamManager::GetInstance();
    const base::global::CRntString sName(pName);
    team.GetEnemyDefinition(base::global::CRntString(bBoss ? "CTestBossDef" : "CTestEnemyDef"), sName);
    return CEnemyDefinition::From(team.FindEnemyDefinition(sName));
}

CEnemyPreset* AddTestPreset(CEnemyDefinition* pDefinition, float fLifeRatio) {
    CEnemyPreset* pPreset = CEnemyDefinition::CreateEnemyPreset(CEnemyPreset::GetStaticType());
    if (pPreset == nullptr) return nullptr;
    pPreset->m_fLifeRatio = fLifeRatio;
    // The definition takes the preset over only when AddPreset accepts it. A refused preset still
    // belongs to this function, so it is deleted here and the caller gets null.
    if (!pDefinition->AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return nullptr;
    }
    return pPreset;
}

CAttackDefinition* AddTestAttack(CEnemyDefinition* pDefinition, const char* pName, const char* pAnimation,
                                 float fWeight) {
    CAttackDefinition* pAttack = CEnemyDefinition::CreateAttackDefinition(CAttackDefinition::GetStaticType());
    if (pAttack == nullptr) return nullptr;
    if (!pDefinition->AddAttack(pAttack)) {
        base::mem::Delete(pAttack);
        return nullptr;
    }
    pAttack->m_sName = pName;
    pAttack->m_sAnimation = pAnimation;
    pAttack->m_bRequireOnScreen = false;
    // The number of behaviour presets is read once, here, so they must be added before the attack.
    // With 3 of them the loop makes 3 attack presets, and with 0 it makes 1.
    const int32_t iPresets = pDefinition->GetPresetCount() > 0 ? pDefinition->GetPresetCount() : 1;
    for (int32_t i = 0; i < iPresets; ++i) {
        auto* pPreset =
            static_cast<CTestAttackPreset*>(CEnemyDefinition::CreateAttackPreset(CTestAttackPreset::GetStaticType()));
        // Failing to make or add a preset ends the loop but not the call: the attack is still
        // returned, with the presets added so far.
        if (pPreset == nullptr) break;
        pPreset->m_fWeight = fWeight;
        if (!pAttack->AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            break;
        }
    }
    return pAttack;
}

CAIComponent* AddTestAI(CEntity* pEntity, const char* pDefinitionName, CAIComponent* pAI) {
    if (pAI == nullptr) pAI = static_cast<CAIComponent*>(CAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    pAI->Setup(base::global::CRntString("AI"), 0, 0.0f);
    if (pEntity->AddComponent(pAI) == nullptr) {
        // A component passed in by the caller is deleted here too, so its pointer must not be used
        // after a null result.
        base::mem::Delete(pAI);
        return nullptr;
    }
    base::file::CRntFile params;
    params.WriteFormat("s", pDefinitionName);
    // The definition's name and the refreshed cache must both be in place before Initialize binds
    // the component.
    pAI->SetParams(params);
    pEntity->UpdateComponentCache();
    pAI->Initialize();
    return pAI;
}

CTestAIState* MakeTestStateCurrent(CAIComponent* pAI) {
    CStateMachine* pMachine = pAI->GetStateMachine();
    // There is no machine until the AI's definition has made one, so AddTestAI with a registered
    // definition comes first.
    if (pMachine == nullptr) return nullptr;
    auto* pState = static_cast<CTestAIState*>(CTestAIState::Create(base::mem::E_ALLOC_AI));
    pState->Init(pAI->GetOwner());
    if (!pMachine->AddState(pState)) {
        base::mem::Delete(pState);
        return nullptr;
    }
    pMachine->ChangeState(pState);
    return pState;
}

}  // namespace test_support
