// Enemy definitions and AI components for tests.
#include "tests/support/ai/TestEnemyDefinition.h"

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"

DEFINE_TYPE(CTestEnemyDef) {}
DEFINE_TYPE(CTestBossDef) {}
DEFINE_TYPE(CTestAIState) {}

namespace test_support {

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
    if (!pDefinition->AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return nullptr;
    }
    return pPreset;
}

CAIComponent* AddTestAI(CEntity* pEntity, const char* pDefinitionName, CAIComponent* pAI) {
    if (pAI == nullptr) pAI = static_cast<CAIComponent*>(CAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    pAI->Setup(base::global::CRntString("AI"), 0, 0.0f);
    if (pEntity->AddComponent(pAI) == nullptr) {
        base::mem::Delete(pAI);
        return nullptr;
    }
    base::file::CRntFile params;
    params.WriteFormat("s", pDefinitionName);
    pAI->SetParams(params);
    pEntity->UpdateComponentCache();
    pAI->Initialize();
    return pAI;
}

CTestAIState* MakeTestStateCurrent(CAIComponent* pAI) {
    CStateMachine* pMachine = pAI->GetStateMachine();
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
